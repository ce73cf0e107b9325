#include "LoadedRecords.h"

namespace brennic::detail {

std::optional<std::uint64_t> LoadedRecords::find(const Key& key) const
{
    const auto found = m_records.find(key);
    if (found == m_records.end()) {
        return std::nullopt;
    }
    return found->second;
}

void LoadedRecords::set(const Key& key, std::uint64_t digest)
{
    logPrevious(key);
    m_records[key] = digest;
}

void LoadedRecords::erase(const Key& key)
{
    logPrevious(key);
    m_records.erase(key);
}

void LoadedRecords::eraseKind(int kind)
{
    auto record = m_records.lower_bound(Key(kind, std::string()));
    while (record != m_records.end() && record->first.first == kind) {
        logPrevious(record->first);
        record = m_records.erase(record);
    }
}

void LoadedRecords::clear()
{
    m_records.clear();
    m_undo.clear();
    m_logging = false;
}

void LoadedRecords::beginTransaction()
{
    m_undo.clear();
    m_logging = true;
}

void LoadedRecords::commitTransaction()
{
    m_undo.clear();
    m_logging = false;
}

void LoadedRecords::rollbackTransaction()
{
    // Newest first, so that each record ends as it was before the transaction.
    for (auto entry = m_undo.rbegin(); entry != m_undo.rend(); ++entry) {
        const auto& [key, previous] = *entry;
        if (previous) {
            m_records[key] = *previous;
        } else {
            m_records.erase(key);
        }
    }
    m_undo.clear();
    m_logging = false;
}

void LoadedRecords::logPrevious(const Key& key)
{
    if (m_logging) {
        m_undo.emplace_back(key, find(key));
    }
}

} // namespace brennic::detail
