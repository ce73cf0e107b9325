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
        EXPECT_TRUE((newNumber >= 1 && newNumber <= 3) || (newNumber >= 101 && newNumber <= 206))
            << oldNumber;
        distinct.insert(newNumber);
    }
    EXPECT_EQ(distinct.size(), 57u);
}

} // namespace
