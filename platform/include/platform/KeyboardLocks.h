#pragma once

#include "platform/ServiceInstance.h"

#include <optional>

namespace platform {

// Which lock keys are on.
struct LockKeys
{
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;

    bool operator==(const LockKeys&) const = default;
};

// The state of the keyboard's lock keys as the display server reports it. X11 reports it to
// every client; Wayland and the headless platforms do not, and then there is no answer.
class KeyboardLocks
{
public:
    virtual ~KeyboardLocks() = default;

    virtual std::optional<LockKeys> query() const = 0;

    // The installed service (ScopedService<KeyboardLocks>), else the display server's.
    static KeyboardLocks& current() { return ServiceInstance<KeyboardLocks>::current(); }
    static KeyboardLocks& defaultInstance();
};

// Reads the lock keys from the X server the application is connected to.
class DisplayKeyboardLocks final : public KeyboardLocks
{
public:
    std::optional<LockKeys> query() const override;
};

} // namespace platform
