#pragma once

#include "platform/ServiceInstance.h"
#include "walletui/AppFonts.h"

#include <optional>

// Which program the shared user interface runs in. Shared code branches on it wherever the
// two editions differ.
enum class Edition
{
    Device,  // the Pocket PC edition: full-screen forms, command bars, scaled layout
    Desktop, // the desktop edition: resizable windows, no scaling
};

// The edition that runs and the fonts its application object made for the shared interface.
// ProgramServices installs the program's for its whole life; without one, the desktop edition
// with fonts made from the application's default font.
class EditionState
{
public:
    explicit EditionState(Edition edition) : m_edition(edition) {}
    EditionState(const EditionState&) = delete;
    EditionState& operator=(const EditionState&) = delete;

    static EditionState& current() { return platform::ServiceInstance<EditionState>::current(); }
    static EditionState& defaultInstance();

    Edition GetEdition() const { return m_edition; }
    // The fonts set last; until then (or once cleared), those made from the application's
    // default font.
    AppFonts Fonts() const;
    void SetFonts(AppFonts fonts) { m_fonts = std::move(fonts); }
    void ClearFonts() { m_fonts.reset(); }
    bool HasFonts() const { return m_fonts.has_value(); }

private:
    Edition m_edition;
    std::optional<AppFonts> m_fonts;
};

inline Edition CurrentEdition()
{
    return EditionState::current().GetEdition();
}

inline bool IsDeviceEdition()
{
    return CurrentEdition() == Edition::Device;
}

// One thing both editions have, each under its own number: a text's string identifier, a
// control's identifier. Called, it gives the current edition's number; it is the one place
// where such a pair is chosen by edition.
struct EditionPair
{
    int deviceId = 0;
    int desktopId = 0;

    constexpr int For(Edition edition) const
    {
        return edition == Edition::Device ? deviceId : desktopId;
    }
    int operator()() const { return For(CurrentEdition()); }
};

// Runs a scope (a test, typically) under the given edition, with that edition's default fonts.
class ScopedEdition
{
public:
    explicit ScopedEdition(Edition edition) : m_state(edition) {}

private:
    EditionState m_state;
    platform::ScopedService<EditionState> m_installed{m_state};
};
