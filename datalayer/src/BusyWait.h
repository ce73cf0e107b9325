#pragma once

// How the statements of a connection wait for a wallet that another program holds: each one
// on its own up to CDataLayer::kBusyWait, or all of them together within the bound an action
// opened (CWaitBound).

#include "brennic/DataLayer.h"

#include <chrono>
#include <optional>

namespace brennic::detail {

class BusyWait
{
public:
    // The clock the waits read; null for the system's.
    void setClock(CWaitClock* clock);

    // Opens a bound of total for the statements to come; false, leaving the open one in force,
    // when one is open already.
    [[nodiscard]] bool openBound(std::chrono::milliseconds total);
    // The open bound allows its whole total again.
    void renewBound();
    void closeBound();

    // A load or write begins: a statement that gave up before belongs to another one.
    void beginOperation() { m_gaveUp = false; }
    // Whether a statement of the operation gave up waiting.
    bool gaveUp() const { return m_gaveUp; }

    // The engine's busy handler: nonzero to try the statement again after a pause, 0 to fail
    // it. attempts counts the calls for the statement's current wait, from 0.
    static int onBusy(void* wait, int attempts);

private:
    [[nodiscard]] bool keepWaiting(int attempts);

    CWaitClock* m_clock = &CWaitClock::System();
    std::optional<std::chrono::milliseconds> m_boundTotal;
    // What the open bound still allows.
    std::chrono::nanoseconds m_boundLeft{};
    // The current statement's wait: what it waited so far, and when that was last looked at.
    std::chrono::nanoseconds m_statementWaited{};
    CWaitClock::TimePoint m_lookedAt;
    bool m_gaveUp = false;
};

} // namespace brennic::detail
