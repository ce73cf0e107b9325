/*
 * Formats and acts on field values by field type. It decides which types count as links, gives the
 * starting text of a new value, formats phone numbers and proper case, and builds the addresses
 * handed to the shell or to telephony. The link builders return an empty string when a value gives
 * no address, and ShellOpen ignores empty input, so a result can be passed straight through.
 */
#include "walletui/FieldFormatting.h"

#include "brennic/Field.h"
#include "platform/ShellOpen.h"
#include "platform/Telephony.h"
#include "platform/UiPrompts.h"
#include "walletui/Edition.h"
#include "walletui/StringTable.h"

#include <QRegularExpression>

namespace {

// String table id of the dial prompt, read from the device edition's table.
constexpr int kStringDialNumber = 170;

bool IsProperCaseSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'.' || c == u'\n';
}

bool IsPhoneSeparator(QChar c)
{
    return c == u' ' || c == u'(' || c == u')' || c == u'.' || c == u'-';
}

QString TenDigitForm(QStringView digits)
{
    return QStringLiteral("(%1) %2-%3").arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 4));
}

} // namespace

bool IsLinkFieldType(int fieldType)
{
    switch (fieldType) {
    case CField::FieldTypeWebAddress:
    case CField::FieldTypeEmailAddress:
        return true;
    case CField::FieldTypePhoneNumber:
        // Phone numbers count as links only on the device edition, where DialPhoneNumber can act
        // on them.
        return IsDeviceEdition();
    default:
        return false;
    }
}

QString GetDefaultFieldText(int fieldType)
{
    switch (fieldType) {
    case CField::FieldTypeWebAddress:
        return QStringLiteral("http://www.");
    case CField::FieldTypeCurrency:
        // The default locale decides this prefix, as worked out in CurrencyPrefix.
        return CurrencyPrefix(QLocale());
    default:
        return {};
    }
}

QString CurrencyPrefix(const QLocale& locale)
{
    const QString symbol = locale.currencySymbol();
    if (symbol.isEmpty()) {
        return symbol;
    }
    // The locale's own writing of an amount tells whether the symbol leads, and with a gap.
    const QString amount = locale.toCurrencyString(1.0);
    const qsizetype at = amount.indexOf(symbol);
    const qsizetype after = at + symbol.size();
    // If the amount reads "$1.00", the character after the symbol is "1", so the symbol alone is
    // returned. A symbol that trails the amount, or one that is not found (indexOf gives -1), also
    // returns the symbol alone.
    const bool leadsWithGap = at == 0 && after < amount.size() && amount.at(after).isSpace();
    return leadsWithGap ? symbol + u' ' : symbol;
}

QString FormatPhoneNumber(const QString& text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        // Only spaces, parentheses, dots and hyphens are dropped, so letters or "+" stay and count
        // toward the length.
        if (!IsPhoneSeparator(c)) {
            digits.append(c);
        }
    }
    // Examples: "555.1234" gives 555-1234, "(555) 123 4567" gives (555) 123-4567, and
    // "1-555-123-4567" drops the leading 1 to give that same form. Any other length returns the
    // input unchanged.
    switch (digits.size()) {
    case 7:
        return QStringLiteral("%1-%2").arg(QStringView(digits).mid(0, 3),
                                           QStringView(digits).mid(3, 4));
    case 10:
        return TenDigitForm(digits);
    case 11:
        if (digits.at(0) == u'1') {
            return TenDigitForm(QStringView(digits).mid(1));
        }
        return text;
    default:
        return text;
    }
}

QString FormatProperCase(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        // The separator test reads the original text, so "jOHN smith" becomes "John Smith" and
        // "o'neil" becomes "O'neil".
        const bool startsWord = i == 0 || IsProperCaseSeparator(text.at(i - 1));
        result[i] = startsWord ? text.at(i).toUpper() : text.at(i).toLower();
    }
    return result;
}

bool StartsWithScheme(QStringView text)
{
    static const QRegularExpression kAnyScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return kAnyScheme.match(text).hasMatch();
}

QString WebAddressLink(QStringView value)
{
    static const QRegularExpression kWebScheme(QStringLiteral("^https?://"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString address = value.trimmed().toString();
    if (address.isEmpty()) {
        return {};
    }
    if (kWebScheme.match(address).hasMatch()) {
        return address;
    }
    // Any other scheme yields no link, which ShellOpen then ignores.
    if (StartsWithScheme(address)) {
        return {};
    }
    return QStringLiteral("http://") + address;
}

QString EmailAddressLink(QStringView value)
{
    // The value is neither trimmed nor checked and follows mailto: as given.
    return QStringLiteral("mailto:") + value.toString();
}

void ShellOpen(const QString& address)
{
    if (!address.isEmpty()) {
        platform::ShellOpen::open(address);
    }
}

void DialPhoneNumber(const QString& number)
{
    platform::MessagePrompt prompt;
    // The %s in the prompt text is replaced by the number, and the number is dialed only on a Yes
    // answer.
    prompt.text =
        LoadResString(Edition::Device, kStringDialNumber).replace(QStringLiteral("%s"), number);
    prompt.icon = platform::PromptIcon::Question;
    prompt.buttons = platform::PromptButtons::YesNo;
    if (platform::UiPrompts::current().message(prompt) == platform::PromptAnswer::Yes) {
        platform::Telephony::dial(number);
    }
}
