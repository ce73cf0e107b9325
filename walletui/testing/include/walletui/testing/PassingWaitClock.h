#pragma once

// A clock on which the time a connection waits for a busy wallet passes at once, so that no
// test waits for real.

#include "brennic/DataLayer.h"

#include <chrono>

class PassingWaitClock final : public CWaitClock
{
public:
    TimePoint Now() const override { return m_now; }
    void Pause(std::chrono::milliseconds interval) override { m_now += interval; }

private:
    TimePoint m_now{};
};
