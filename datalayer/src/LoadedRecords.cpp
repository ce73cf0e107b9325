/*
 * Keeps a digest per object, by kind and then by key, each stamped with the data version and the
 * write count at which it was taken. Inside the outermost transaction, set and erase log the
 * previous record into m_undo; rollback replays that log newest first, and commit discards it.
 * Facts noted in m_found last only for that transaction and are dropped whenever the object's
 * record changes. currentLayout trusts a record only while its stamp equals the present one.
 */
#include "LoadedRecords.h"

namespace brennic::detail {

std::optional<LoadedRecords::Record> LoadedRecords::findRecord(const Key& key) const
{
    const auto kind = m_records.find(key.first);
    if (kind == m_records.end()) {
        return std::nullopt;
    }
    const auto found = kind->second.find(key.second);
    if (found == kind->second.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::uint64_t> LoadedRecords::find(const Key& key) const
{
    const std::optional<Record> record = findRecord(key);
    return record ? std::optional(record->digest) : std::nullopt;
}

void LoadedRecords::set(const Key& key, std::uint64_t digest, std::optional<std::uint64_t> layout)
{
    logPrevious(key);
    m_found.erase(key);
    m_records[key.first][key.second] = Record{digest, layout, now()};
}

void LoadedRecords::erase(const Key& key)
{
    logPrevious(key);
    m_found.erase(key);
    const auto kind = m_records.find(key.first);
    if (kind != m_records.end()) {
        kind->second.erase(key.second);
    }
}

void LoadedRecords::eraseKind(int kind)
{
    const auto records = m_records.find(kind);
    // Found facts of this kind are dropped even when no record of the kind exists. While logging,
    // each record is logged so that a rollback restores the whole kind.
    std::erase_if(m_found, [kind](const auto& found) { return found.first.first == kind; });
    if (records == m_records.end()) {
        return;
    }
    if (m_logging) {
        for (const auto& [key, record] : records->second) {
            m_undo.emplace_back(Key(kind, key), record);
        }
    }
    m_records.erase(records);
}

std::optional<bool> LoadedRecords::foundInTransaction(const Key& key) const
{
    const auto found = m_found.find(key);
    if (found == m_found.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Outside a transaction the fact is dropped, because only the outermost transaction keeps other
// writers out.
void LoadedRecords::noteFoundInTransaction(const Key& key, bool fact)
{
    if (m_logging) {
        m_found[key] = fact;
    }
}

// Also stops logging and empties the undo log, so a transaction still in progress is no longer
// undone in the cache.
void LoadedRecords::clear()
{
    m_records.clear();
    m_undo.clear();
    m_found.clear();
    m_logging = false;
    m_dataVersion.reset();
}

void LoadedRecords::seeDataVersion(std::int64_t dataVersion)
{
    m_dataVersion = dataVersion;
}

// Raising the count makes every existing stamp differ from now(), so currentLayout gives none for
// all of them. Example: a record taken at count 3 is no longer current once the count is 4.
void LoadedRecords::writtenWithoutRecords()
{
    ++m_writesWithoutRecords;
}

std::optional<std::uint64_t> LoadedRecords::currentLayout(const Key& key) const
{
    const std::optional<Record> record = findRecord(key);
    // A record taken before any data version was seen is never current.
    if (!record || !record->taken.dataVersion || !(record->taken == now())) {
        return std::nullopt;
    }
    return record->layout;
}

void LoadedRecords::beginTransaction()
{
    m_undo.clear();
    m_found.clear();
    m_logging = true;
}

void LoadedRecords::commitTransaction()
{
    m_undo.clear();
    m_found.clear();
    m_logging = false;
}

void LoadedRecords::rollbackTransaction()
{
    // Newest first, so that each record ends as it was before the transaction.
    for (auto entry = m_undo.rbegin(); entry != m_undo.rend(); ++entry) {
        const auto& [key, previous] = *entry;
        // A logged absent record means the object did not exist before, so it is erased.
        if (previous) {
            m_records[key.first][key.second] = *previous;
        } else if (const auto kind = m_records.find(key.first); kind != m_records.end()) {
            kind->second.erase(key.second);
        }
    }
    m_undo.clear();
    m_found.clear();
    m_logging = false;
}

void LoadedRecords::logPrevious(const Key& key)
{
    if (m_logging) {
        m_undo.emplace_back(key, findRecord(key));
    }
}

} // namespace brennic::detail
