#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

// What a field's type (CField::FieldType, 0 to 7) means to the field edits: which values are
// links, the text offered in an empty field, how a typed value is reformatted, and how a link
// is opened. A type outside 0 to 7 behaves as the default type.

// Whether a value of the type is shown as a link in view mode and opens when clicked. Web and
// mail addresses in both editions; phone numbers only on the Pocket PC, which can dial them.
bool IsLinkFieldType(int fieldType);

// The text offered in an empty field of the type when it gains the focus: "http://www." for a
// Web Address, the user locale's currency prefix for a Currency, else empty.
QString GetDefaultFieldText(int fieldType);

// The locale's currency symbol, followed by one space when the locale writes the symbol before
// the amount separated by a space. The symbol comes first whatever the locale's order, and is
// never cut, however long.
QString CurrencyPrefix(const QLocale& locale);

// A phone number in the usual form: without its spaces, parentheses, periods and hyphens, 7
// characters become "123-4567", 10 become "(123) 456-7890" and 11 starting with "1" drop the
// "1" and take the 10-character form; any other text is returned exactly as given.
QString FormatPhoneNumber(const QString& text);

// Upper-cases the first character and every character after a space, tab, period or line feed,
// and lower-cases all others. No character is added or removed.
QString FormatProperCase(const QString& text);

// Whether the text begins with a scheme of its own and "://" ("https://", "ftp://", ...).
bool StartsWithScheme(QStringView text);

// The address a Web Address value opens: the value itself when it starts with "http://" or
// "https://", else "http://" put before it. A value that names another scheme ("ftp://",
// "file://", ...) gives an empty text: a wallet never opens anything but the web from it.
QString WebAddressLink(QStringView value);

// The address an Email Address value opens: "mailto:" followed by the value, which the shell
// percent-encodes, so nothing typed into the value can add headers or attachments.
QString EmailAddressLink(QStringView value);

// Asks the shell to open a web or mail address; an empty address, anything the platform
// refuses and a failure to open are ignored. Local files and programs are never started.
void ShellOpen(const QString& address);

// Pocket PC: asks "Dial <number>?" (Yes/No, question icon) and on Yes asks the telephony
// service to place a voice call to the number as shown. A failed call is ignored.
void DialPhoneNumber(const QString& number);
