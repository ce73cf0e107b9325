/*
 * Reports the Caps, Num and Scroll Lock indicators through XKB when built with X11 and running on
 * an X11 display; anywhere else the state is unknown and the result is nullopt.
 */
#include "platform/KeyboardLocks.h"

#include <QGuiApplication>

#if VESSIK_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace platform {

KeyboardLocks& KeyboardLocks::defaultInstance()
{
    // Made on the first call and shared for the rest of the process.
    static DisplayKeyboardLocks display;
    return display;
}

std::optional<LockKeys> DisplayKeyboardLocks::query() const
{
#if VESSIK_HAVE_X11
    auto* const x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    Display* const display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return std::nullopt;
    }
    const auto indicator = [display](const char* name) {
        Bool on = False;
        // Passing True only looks the atom up: a name the server does not know gives None, which
        // counts as off.
        const Atom atom = XInternAtom(display, name, True);
        return atom != None &&
               XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
    };
    return LockKeys{indicator("Caps Lock"), indicator("Num Lock"), indicator("Scroll Lock")};
#else
    return std::nullopt;
#endif
}

} // namespace platform
