#pragma once

#include <QTest>
#include <utility>

namespace testsupport {

// Long enough for a loaded machine: a test waits for what it expects, it never times it.
inline constexpr int kGenerousWaitMilliseconds = 10000;

// Processes events until the condition holds; false when it still does not after a generous
// while.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition condition,
                             int timeoutMilliseconds = kGenerousWaitMilliseconds)
{
    return QTest::qWaitFor(std::move(condition), timeoutMilliseconds);
}

} // namespace testsupport
