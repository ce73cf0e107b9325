/*
 * Checks that ControlName names a dialog control as "id" followed by its decimal identifier.
 */
#include "platform/ControlName.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlNameTest, NamesAControlByItsDialogIdentifier)
{
    const struct
    {
        int id;
        const char* name;
    } cases[] = {{1, "id1"}, {1014, "id1014"}, {59649, "id59649"}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ControlName(c.id), QString::fromLatin1(c.name)) << c.id;
    }
}

} // namespace
