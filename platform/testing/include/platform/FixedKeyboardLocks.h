/*
 * Answers every query with the lock-key state last given, either to the constructor or to set(),
 * and never reads a keyboard.
 */
#pragma once

#include "platform/KeyboardLocks.h"

namespace platform {

// A fixed answer, for tests.
class FixedKeyboardLocks final : public KeyboardLocks
{
public:
    explicit FixedKeyboardLocks(std::optional<LockKeys> keys) : m_keys(keys) {}

    void set(std::optional<LockKeys> keys) { m_keys = keys; }
    std::optional<LockKeys> query() const override { return m_keys; }

private:
    std::optional<LockKeys> m_keys;
};

} // namespace platform
