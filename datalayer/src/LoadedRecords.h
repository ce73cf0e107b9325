#pragma once

// What a connection remembers of the objects it loaded: a digest of their stored rows by
// kind and key. Changes made inside a transaction are undone with it.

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
    void set(const Key& key, std::uint64_t digest);
    void erase(const Key& key);
    // Forgets every object of one kind.
    void eraseKind(int kind);
    void clear();

    // A fact found of an object's stored rows during the outermost transaction, which nothing
    // else writes: kept until the transaction ends or the object's record changes.
    std::optional<bool> foundInTransaction(const Key& key) const;
    // Kept only inside a transaction.
    void noteFoundInTransaction(const Key& key, bool fact);

    // From the start of the outermost transaction, changes are logged; its rollback undoes
    // them, its commit keeps them.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

private:
    void logPrevious(const Key& key);

    // By kind, then by key: a full load of a large wallet sets every card's record.
    std::map<int, std::unordered_map<std::string, std::uint64_t>> m_records;
    bool m_logging = false;
    std::vector<std::pair<Key, std::optional<std::uint64_t>>> m_undo;
    std::map<Key, bool> m_found;
};

} // namespace brennic::detail
