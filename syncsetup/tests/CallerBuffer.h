#pragma once

// The caller's path buffer of 260 units, with guard units after it that the wizard must never
// write, and the rest of the buffer after the terminator filled with marks that an unchanged
// path must leave as they were.

#include <QString>
#include <algorithm>
#include <array>

class CallerBuffer
{
public:
    static constexpr int kRoom = 260;
    static constexpr int kGuard = 16;
    static constexpr char16_t kMark = 0xBEEF;

    explicit CallerBuffer(const QString& path)
    {
        m_units.fill(kMark);
        std::copy_n(reinterpret_cast<const char16_t*>(path.utf16()), path.size() + 1,
                    m_units.begin());
        m_initial = m_units;
    }

    char16_t* data() { return m_units.data(); }
    QString Text() const { return QString::fromUtf16(m_units.data()); }
    bool Unchanged() const { return m_units == m_initial; }
    bool GuardIntact() const
    {
        return std::all_of(m_units.begin() + kRoom, m_units.end(),
                           [](char16_t unit) { return unit == kMark; });
    }

private:
    std::array<char16_t, kRoom + kGuard> m_units{};
    std::array<char16_t, kRoom + kGuard> m_initial{};
};
