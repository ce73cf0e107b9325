/*
 * Checks that DebugTrace writes UTF-16 text to standard error as UTF-8 when VESSIK_DEBUG is set,
 * and writes nothing otherwise. Each case runs in a death-test child, so the once-per-process read
 * sees the value the case sets. The fixture restores the variable's earlier value or absence
 * afterwards.
 */
#include "platform/DebugTrace.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <optional>
#include <string>

using platform::DebugTrace;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Whether tracing is on is read once per process, so each case runs in a fresh process.
class DebugTraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The threadsafe style re-runs the test in a fresh child process, including the setenv in
        // its body, so the child reads the value just set.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (const char* value = std::getenv("VESSIK_DEBUG")) {
            m_previous = value;
        }
    }
    void TearDown() override
    {
        if (m_previous) {
            setenv("VESSIK_DEBUG", m_previous->c_str(), 1);
        } else {
            unsetenv("VESSIK_DEBUG");
        }
    }

private:
    std::optional<std::string> m_previous;
};

TEST_F(DebugTraceTest, WritesToStandardErrorWhenVessikDebugIsSet)
{
    setenv("VESSIK_DEBUG", "1", 1);
    // Consecutive calls append with no separator, and a character outside the 16-bit range arrives
    // as one four-byte UTF-8 sequence.
    EXPECT_EXIT(
        {
            DebugTrace(u"\nDatabase Connected\n");
            DebugTrace(u"Größe \U0001F600");
            std::exit(0);
        },
        ExitedWithCode(0), HasSubstr("\nDatabase Connected\nGröße \xF0\x9F\x98\x80"));
}

TEST_F(DebugTraceTest, ABrokenSurrogateBecomesAReplacementCharacter)
{
    setenv("VESSIK_DEBUG", "1", 1);
    // A lone high surrogate and a lone low surrogate each become one replacement character, and
    // the letters around them survive.
    const char16_t broken[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EXIT(
        {
            DebugTrace(broken);
            std::exit(0);
        },
        ExitedWithCode(0),
        HasSubstr("a\xEF\xBF\xBD"
                  "b\xEF\xBF\xBD"));
}

TEST_F(DebugTraceTest, SilentWithoutVessikDebug)
{
    unsetenv("VESSIK_DEBUG");
    EXPECT_EXIT(
        {
            DebugTrace(u"\nDatabase Connected\n");
            std::exit(0);
        },
        ExitedWithCode(0), Not(HasSubstr("Database Connected")));
}

} // namespace
