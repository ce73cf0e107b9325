#pragma once

// What a connection remembers of the objects it loaded: a digest of their stored rows by
// kind and key, and whether they are known to be stored so without reading them again.
// Changes made inside a transaction are undone with it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brennic::detail {

class LoadedRecords
{
public:
    using Key = std::pair<int, std::string>;

    std::optional<std::uint64_t> find(const Key& key) const;
    // Remembers the digest of rows read or written, with the layout of a card's value rows
    // (ColumnDigest::layout) when given, in the state of the wallet of the data version
    // seen last (seeDataVersion).
    void set(const Key& key, std::uint64_t digest,
             std::optional<std::uint64_t> layout = std::nullopt);
    void erase(const Key& key);
    // Forgets every object of one kind.
    void eraseKind(int kind);
    void clear();

    // A fact found of an object's stored rows during the outermost transaction, which nothing
    // else writes: kept until the transaction ends or the object's record changes.
    std::optional<bool> foundInTransaction(const Key& key) const;
    // Kept only inside a transaction.
    void noteFoundInTransaction(const Key& key, bool fact);
    // The engine's count of other connections' writes, as read in the state of the wallet a
    // load or a write reads now.
    void seeDataVersion(std::int64_t dataVersion);
    // This connection changed stored rows of objects without setting or erasing their
    // records: no record taken so far is known to be current any more.
    void writtenWithoutRecords();
    // The layout remembered of the object when no other connection, and no write of this one
    // past its record, changed the wallet since it was remembered: its rows are then as
    // remembered. None when it is not remembered with a layout, or not known to be current.
    // Asked in the state of the wallet that a write reads, after its data version was seen.
    std::optional<std::uint64_t> currentLayout(const Key& key) const;

    // From the start of the outermost transaction, changes are logged; its rollback undoes
    // them, its commit keeps them.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

private:
    // When a record was taken: the data version seen then and the count of this
    // connection's writes without records before it.
    struct Taken
    {
        std::optional<std::int64_t> dataVersion;
        std::uint64_t writesWithoutRecords = 0;

        bool operator==(const Taken&) const = default;
    };
    struct Record
    {
        std::uint64_t digest = 0;
        std::optional<std::uint64_t> layout;
        Taken taken;
    };

    std::optional<Record> findRecord(const Key& key) const;
    void logPrevious(const Key& key);
    Taken now() const { return {m_dataVersion, m_writesWithoutRecords}; }

    // By kind, then by key: a full load of a large wallet sets every card's record.
    std::map<int, std::unordered_map<std::string, Record>> m_records;
    bool m_logging = false;
    std::vector<std::pair<Key, std::optional<Record>>> m_undo;
    std::map<Key, bool> m_found;
    std::optional<std::int64_t> m_dataVersion;
    std::uint64_t m_writesWithoutRecords = 0;
};

} // namespace brennic::detail
