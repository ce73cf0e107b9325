#pragma once

#include <span>

// One text of an edition's string table.
struct StringTableEntry
{
    int id;
    const char16_t* text;
};

// Each table lists its identifiers in strictly ascending order.
std::span<const StringTableEntry> DeviceStringTable();
std::span<const StringTableEntry> DesktopStringTable();

template <std::size_t N>
constexpr bool IdsStrictlyAscending(const StringTableEntry (&entries)[N])
{
    for (std::size_t i = 1; i < N; ++i) {
        if (entries[i - 1].id >= entries[i].id) {
            return false;
        }
    }
    return true;
}
