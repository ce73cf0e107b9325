/*
 * Converts between system_clock time points, FileTime counts of 100-nanosecond ticks since
 * 1601-01-01 UTC, QDateTime, and SystemTime's broken-down fields. SystemTime values pass through
 * FileTime in both directions, so they carry millisecond precision and are checked against the
 * range ToFileTime accepts. ToBytes and FromBytes give them a fixed little-endian form for
 * storage.
 */
#include "SyncTime.h"

#include <QtEndian>

namespace {

using namespace std::chrono;

constexpr qint64 TicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr qint64 EpochDifferenceSeconds = 11'644'473'600;
constexpr sys_days FileTimeEpoch = sys_days(year(1601) / January / 1);
constexpr int LastYear = 30827;

} // namespace

// Truncates to microseconds and scales by ten, so detail below a microsecond is lost. The Unix
// epoch gives 11644473600 × 10^7 = 116444736000000000. Times before 1601 clamp to 0.
FileTime FileTimeFrom(system_clock::time_point time)
{
    const auto sinceUnix = duration_cast<microseconds>(time.time_since_epoch()).count();
    const qint64 ticks = sinceUnix * 10 + EpochDifferenceSeconds * TicksPerSecond;
    return ticks < 0 ? 0 : FileTime(ticks);
}

QDateTime DateTimeFromFileTime(FileTime time)
{
    const qint64 msSinceUnix = qint64(time / 10'000) - EpochDifferenceSeconds * 1000;
    return QDateTime::fromMSecsSinceEpoch(msSinceUnix, Qt::UTC);
}

SystemTime SystemTime::From(system_clock::time_point time)
{
    return FromFileTime(FileTimeFrom(time));
}

// Floors to whole days from 1601-01-01 and splits the remainder into clock fields. FileTime 0
// gives 1601-01-01 00:00:00.000 with dayOfWeek 1, because c_encoding counts Sunday as 0.
SystemTime SystemTime::FromFileTime(FileTime time)
{
    const auto sinceEpoch = std::chrono::milliseconds(time / 10'000);
    const auto days = floor<std::chrono::days>(sinceEpoch);
    const year_month_day date(FileTimeEpoch + days);
    const hh_mm_ss clock(sinceEpoch - days);
    SystemTime result;
    result.year = quint16(int(date.year()));
    result.month = quint16(unsigned(date.month()));
    result.day = quint16(unsigned(date.day()));
    result.dayOfWeek = quint16(weekday(FileTimeEpoch + days).c_encoding());
    result.hour = quint16(clock.hours().count());
    result.minute = quint16(clock.minutes().count());
    result.second = quint16(clock.seconds().count());
    result.milliseconds = quint16(clock.subseconds().count());
    return result;
}

// Rejects a size other than StoredSize and any date or time that ToFileTime refuses, such as month
// 13; dayOfWeek is not checked.
std::optional<SystemTime> SystemTime::FromBytes(const QByteArray& bytes)
{
    if (bytes.size() != StoredSize) {
        return std::nullopt;
    }
    quint16 fields[8];
    for (int i = 0; i < 8; ++i) {
        fields[i] = qFromLittleEndian<quint16>(bytes.constData() + 2 * i);
    }
    const SystemTime time{fields[0], fields[1], fields[2], fields[3],
                          fields[4], fields[5], fields[6], fields[7]};
    if (!time.ToFileTime()) {
        return std::nullopt;
    }
    return time;
}

// Writes eight 16-bit fields in little-endian order, so the stored bytes do not depend on the
// host's byte order.
QByteArray SystemTime::ToBytes() const
{
    QByteArray bytes(StoredSize, '\0');
    const quint16 fields[8] = {year, month, dayOfWeek, day, hour, minute, second, milliseconds};
    for (int i = 0; i < 8; ++i) {
        qToLittleEndian<quint16>(fields[i], bytes.data() + 2 * i);
    }
    return bytes;
}

// Ignores dayOfWeek, and date.ok() rejects days such as February 30. For example, 1601-01-02
// 00:00:00.000 is 86400000 ms, which gives 864000000000 ticks.
std::optional<FileTime> SystemTime::ToFileTime() const
{
    const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                              std::chrono::day(day)};
    if (year < 1601 || year > LastYear || !date.ok() || hour > 23 || minute > 59 || second > 59 ||
        milliseconds > 999) {
        return std::nullopt;
    }
    const auto sinceEpoch = sys_days(date) - FileTimeEpoch + hours(hour) + minutes(minute) +
                            seconds(second) + std::chrono::milliseconds(milliseconds);
    return FileTime(duration_cast<std::chrono::milliseconds>(sinceEpoch).count()) * 10'000;
}
