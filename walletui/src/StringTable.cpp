/*
 * Looks up texts by identifier in an edition's string table with a binary search over its
 * ascending identifiers; an identifier that is not in the table yields an empty string.
 */
#include "walletui/StringTable.h"

#include "StringTableData.h"

#include <algorithm>

namespace {

std::span<const StringTableEntry> TableOf(Edition edition)
{
    return edition == Edition::Device ? DeviceStringTable() : DesktopStringTable();
}

} // namespace

QString LoadResString(Edition edition, int id)
{
    const auto table = TableOf(edition);
    const auto found = std::lower_bound(
        table.begin(), table.end(), id,
        [](const StringTableEntry& entry, int wanted) { return entry.id < wanted; });
    if (found == table.end() || found->id != id) {
        return {};
    }
    return QStringView(found->text).toString();
}

QString LoadResString(int id)
{
    return LoadResString(CurrentEdition(), id);
}

// The edition text is a callable that yields its identifier.
int EditionStringId(EditionString text)
{
    return text();
}

QString LoadResString(EditionString text)
{
    return LoadResString(text());
}
