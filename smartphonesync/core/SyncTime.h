#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>
#include <chrono>
#include <optional>

// 100-nanosecond intervals since 1601-01-01 UTC, as file times are counted.
using FileTime = quint64;

FileTime FileTimeFrom(std::chrono::system_clock::time_point time);
QDateTime DateTimeFromFileTime(FileTime time); // UTC

// A calendar time in UTC, stored as eight little-endian 16-bit fields (16 bytes).
struct SystemTime
{
    static constexpr qsizetype StoredSize = 16;

    quint16 year = 1601;
    quint16 month = 1;
    quint16 dayOfWeek = 1; // 0 = Sunday
    quint16 day = 1;
    quint16 hour = 0;
    quint16 minute = 0;
    quint16 second = 0;
    quint16 milliseconds = 0;

    static SystemTime From(std::chrono::system_clock::time_point time);
    static SystemTime FromFileTime(FileTime time);
    // None when bytes is not 16 bytes long or does not hold a valid date and time.
    static std::optional<SystemTime> FromBytes(const QByteArray& bytes);

    QByteArray ToBytes() const;
    // None for a date or time that does not exist.
    std::optional<FileTime> ToFileTime() const;

    bool operator==(const SystemTime&) const = default;
};
