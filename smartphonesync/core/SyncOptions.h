#pragma once

#include "platform/Registry.h"

#include <QString>
#include <QtGlobal>
#include <chrono>

// The utility's key under HKEY_CURRENT_USER; it also holds the pairs and the window layout.
inline const QString DuvessaKeyPath = QStringLiteral("Software\\Delcora\\Duvessa\\");

// HKEY_CURRENT_USER of the desktop's registry, where the utility keeps what it stores.
platform::RegKey DesktopCurrentUser();

// The two options of the utility, kept in its registry key.
class CSyncOptions
{
public:
    static constexpr qint32 DefaultTimerInterval = 10;

    qint32 TimerInterval = DefaultTimerInterval; // seconds between timer-started runs
    qint32 HideOnStartup = 0;

    // Reads both values; each is taken only when it is a 32-bit number.
    void Load();
    // Writes both values, creating the key when it is missing.
    [[nodiscard]] platform::RegResult Save() const;

    // The timer's period. An interval that is not positive or does not fit in milliseconds
    // gives the default, so the timer never fires continuously or never.
    std::chrono::milliseconds TimerPeriod() const;
};
