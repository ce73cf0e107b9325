/*
 * Runs a connection's waits for a busy wallet. The engine calls onBusy with the BusyWait as
 * context, and keepWaiting charges the time since its previous call to the current statement and,
 * while a bound is open, to that bound. It pauses in steps of at most kRetryPause until the budget
 * runs out, then sets m_gaveUp and tells the engine to fail. CWaitBound holds a bound open for its
 * lifetime.
 */
#include "BusyWait.h"

#include <algorithm>
#include <thread>

namespace brennic::detail {

namespace {

// How long a busy wallet is left alone before it is tried again.
constexpr std::chrono::milliseconds kRetryPause{20};

class SystemWaitClock final : public CWaitClock
{
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    void Pause(std::chrono::milliseconds interval) override
    {
        std::this_thread::sleep_for(interval);
    }
};

} // namespace

void BusyWait::setClock(CWaitClock* clock)
{
    m_clock = clock != nullptr ? clock : &CWaitClock::System();
}

bool BusyWait::openBound(std::chrono::milliseconds total)
{
    if (m_boundTotal) {
        return false;
    }
    m_boundTotal = total;
    m_boundLeft = total;
    return true;
}

void BusyWait::renewBound()
{
    if (m_boundTotal) {
        m_boundLeft = *m_boundTotal;
    }
}

void BusyWait::closeBound()
{
    m_boundTotal.reset();
}

int BusyWait::onBusy(void* wait, int attempts)
{
    return static_cast<BusyWait*>(wait)->keepWaiting(attempts) ? 1 : 0;
}

bool BusyWait::keepWaiting(int attempts)
{
    const CWaitClock::TimePoint now = m_clock->Now();
    // Attempt 0 starts a new statement wait, so nothing before it is charged.
    if (attempts == 0) {
        m_statementWaited = {};
        m_lookedAt = now;
    }
    // Only the time spent waiting counts against the bound.
    const std::chrono::nanoseconds waited = std::max(now - m_lookedAt, std::chrono::nanoseconds{});
    m_lookedAt = now;
    m_statementWaited += waited;
    if (m_boundTotal) {
        m_boundLeft -= waited;
    }
    const std::chrono::nanoseconds left =
        m_boundTotal ? m_boundLeft : CDataLayer::kBusyWait - m_statementWaited;
    if (left <= std::chrono::nanoseconds{}) {
        m_gaveUp = true;
        return false;
    }
    // With a 50 ms bound, the calls see 50, 30 and then 10 ms left and pause 20, 20 and 10 ms. The
    // fourth call sees 0 ms left and gives up.
    m_clock->Pause(std::min(kRetryPause, std::chrono::ceil<std::chrono::milliseconds>(left)));
    return true;
}

} // namespace brennic::detail

CWaitClock::~CWaitClock() = default;

CWaitClock& CWaitClock::System()
{
    static brennic::detail::SystemWaitClock clock;
    return clock;
}

void CDataLayer::SetWaitClock(CWaitClock* clock)
{
    m_busyWait->setClock(clock);
}

CWaitBound::CWaitBound(CDataLayer& layer, std::chrono::milliseconds total)
    : m_layer(layer), m_opened(layer.m_busyWait->openBound(total))
{
}

// Only the bound that opened closes it, so a nested bound leaves the outer one in force.
CWaitBound::~CWaitBound()
{
    if (m_opened) {
        m_layer.m_busyWait->closeBound();
    }
}

void CWaitBound::Renew()
{
    m_layer.m_busyWait->renewBound();
}
