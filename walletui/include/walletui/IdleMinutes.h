#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The idle minutes the options dialogs of both editions accept for the automatic shutdown.
inline constexpr int kMinIdleMinutes = 5;
inline constexpr int kMaxIdleMinutes = 60;

// What the user typed as the idle minutes: the minutes, or the message that refuses them.
struct IdleMinutesEntry
{
    std::optional<qint16> minutes;
    QString refusal;
};

// Reads the typed minutes (spaces around them allowed): text that is no integer is refused
// with "Please enter an integer.", an integer outside kMinIdleMinutes to kMaxIdleMinutes,
// however long, with "Please enter an integer between 5 and 60.", in the current edition's
// wording.
IdleMinutesEntry ReadIdleMinutes(const QString& typed);
