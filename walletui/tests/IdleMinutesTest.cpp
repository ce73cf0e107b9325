#include "walletui/IdleMinutes.h"

#include "walletui/Edition.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct MinutesCase
{
    const char* typed;
    std::optional<qint16> minutes;
    const char* refusal;
};

constexpr char kNoInteger[] = "Please enter an integer.";
constexpr char kOutOfRange[] = "Please enter an integer between 5 and 60.";

class IdleMinutesTest : public testing::TestWithParam<Edition>
{
protected:
    ScopedEdition m_edition{GetParam()};
};

// Both options dialogs read the minutes here: the limits, the spaces around them and a number
// too long for any integer type the dialogs once read it into.
TEST_P(IdleMinutesTest, AcceptsFiveToSixtyAndSaysWhyAnythingElseIsRefused)
{
    const MinutesCase cases[] = {
        {"", std::nullopt, kNoInteger},
        {"ten", std::nullopt, kNoInteger},
        {"12a", std::nullopt, kNoInteger},
        {"4", std::nullopt, kOutOfRange},
        {"5", 5, ""},
        {" 30 ", 30, ""},
        {"60", 60, ""},
        {"61", std::nullopt, kOutOfRange},
        {"-5", std::nullopt, kOutOfRange},
        {"99999999999", std::nullopt, kOutOfRange},
        {"4294967301", std::nullopt, kOutOfRange},
    };
    for (const MinutesCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const IdleMinutesEntry entry = ReadIdleMinutes(QString::fromLatin1(c.typed));
        EXPECT_EQ(entry.minutes, c.minutes);
        EXPECT_EQ(entry.refusal, QString::fromLatin1(c.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, IdleMinutesTest,
                         testing::Values(Edition::Device, Edition::Desktop));

} // namespace
