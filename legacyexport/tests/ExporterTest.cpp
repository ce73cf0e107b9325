/*
 * Pins CExporter::MapIconId. Numbers outside 500 to 595 map to 197, and each number in that range
 * maps as the ten-by-ten grid lists, with the unmapped ones also giving 197. The last test checks
 * the range of results and how many distinct icons the mapped numbers reach.
 */
#include "Exporter.h"

#include <gtest/gtest.h>
#include <set>

namespace {

TEST(CExporterMapIconId, MapsTheNamedCases)
{
    const std::pair<int, int> cases[] = {
        {500, 3},   {534, 136}, {522, 1},         {595, 206},       {525, 197},
        {499, 197}, {596, 197}, {0, 197},         {-1, 197},        {501, 129},
        {506, 129}, {589, 203}, {INT32_MIN, 197}, {INT32_MAX, 197},
    };
    for (const auto& [oldNumber, newNumber] : cases) {
        EXPECT_EQ(CExporter::MapIconId(oldNumber), newNumber) << oldNumber;
    }
}

// The whole table, written out as a grid of tens (rows) and units (columns), so that any one
// wrong entry fails.
TEST(CExporterMapIconId, MapsEveryOldNumberAsTheTableSays)
{
    constexpr int kUnmapped = 197;
    constexpr int kTable[10][10] = {
        {3, 129, 129, 129, 129, 129, 129, 126, 190, 157},
        {165, 163, 162, 162, 162, 161, 161, 124, 109, 109},
        {110, 111, 1, 112, 109, kUnmapped, 148, 154, 136, 183},
        {160, 3, kUnmapped, 151, 136, 123, kUnmapped, 183, 185, kUnmapped},
        {kUnmapped, kUnmapped, kUnmapped, 183, 122, 122, 186, 175, 172, 202},
        {108, 144, 142, kUnmapped, kUnmapped, 105, 105, kUnmapped, kUnmapped, 178},
        {176, 177, 173, 127, 131, 131, 120, 103, 114, 155},
        {168, 189, 188, 188, 158, kUnmapped, 150, 150, 101, 104},
        {104, 200, 169, 181, 181, 181, 181, 168, 203, 203},
        {159, 199, kUnmapped, 121, kUnmapped, 206, 0, 0, 0, 0},
    };
    for (int oldNumber = 500; oldNumber <= 595; ++oldNumber) {
        // 534 gives row 3, column 4, whose entry is 136. The four zeros after 595 are never read.
        const int row = (oldNumber - 500) / 10;
        const int column = (oldNumber - 500) % 10;
        EXPECT_EQ(CExporter::MapIconId(oldNumber), kTable[row][column]) << oldNumber;
    }
}

TEST(CExporterMapIconId, GivesOnlyIconsThePickersOffer)
{
    const std::set<int> unmapped{525, 532, 536, 539, 540, 541, 542,
                                 553, 554, 557, 558, 575, 592, 594};
    std::set<int> distinct;
    for (int oldNumber = 500; oldNumber <= 595; ++oldNumber) {
        const int newNumber = CExporter::MapIconId(oldNumber);
        if (unmapped.contains(oldNumber)) {
            EXPECT_EQ(newNumber, 197) << oldNumber;
            continue;
        }
        // Every mapped result lies in 1 to 3 or 101 to 206, and across the range they reach 57
        // different values.
        EXPECT_TRUE((newNumber >= 1 && newNumber <= 3) || (newNumber >= 101 && newNumber <= 206))
            << oldNumber;
        distinct.insert(newNumber);
    }
    EXPECT_EQ(distinct.size(), 57u);
}

} // namespace
