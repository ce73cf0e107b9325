#include "walletui/IdleMinutes.h"

#include "walletui/StringTable.h"

namespace {

// The framework's messages of a number check, in both editions' tables.
constexpr int kEnterIntegerText = 61712;
constexpr int kEnterIntegerBetweenText = 61714;

} // namespace

IdleMinutesEntry ReadIdleMinutes(const QString& typed)
{
    bool isNumber = false;
    // Read as wide as it comes, so that a long number is out of range, not "no integer".
    const qlonglong minutes = typed.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        return {.minutes = std::nullopt, .refusal = LoadResString(kEnterIntegerText)};
    }
    if (minutes < kMinIdleMinutes || minutes > kMaxIdleMinutes) {
        return {
            .minutes = std::nullopt,
            .refusal =
                LoadResString(kEnterIntegerBetweenText).arg(kMinIdleMinutes).arg(kMaxIdleMinutes)};
    }
    return {.minutes = static_cast<qint16>(minutes), .refusal = QString()};
}
