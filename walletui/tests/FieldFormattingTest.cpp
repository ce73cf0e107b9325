/*
 * Tests the helpers that format field text and turn field values into links, mostly as tables of
 * input and expected output run through one parameterized test. Further tests cover the currency
 * prefix per locale, the default text per field type, which types are links in each edition, and
 * what ShellOpen hands to a recording URL opener. The default locale and the URL opener are
 * replaced only for a test's scope, through small holders that restore them.
 */
#include "walletui/FieldFormatting.h"

#include "brennic/Field.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/Edition.h"

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;
using platform::RecordingUrlOpener;
using platform::ScopedService;
using platform::ScriptedUiPrompts;
using platform::UiPrompts;
using platform::UrlOpener;

// A formatting function, a text and what the function makes of it.
struct FormatCase
{
    // A captureless lambda converts to this function pointer type, which is how Web adapts
    // WebAddressLink to the table.
    QString (*format)(const QString&);
    const char* input;
    const char* expected;
};

// Lets gtest print a case by its input text in failure messages instead of as raw bytes.
void PrintTo(const FormatCase& testCase, std::ostream* out)
{
    *out << '"' << testCase.input << '"';
}

class FormatTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatTest, GivesTheExpectedText)
{
    EXPECT_EQ(GetParam().format(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

// Going by the table below, spaces, dots, dashes and brackets are dropped and the rest counted.
// Ten characters take the (555) 123-4567 form, eleven starting with 1 lose the 1, and seven take
// the 555-1234 form. Any other text, or a slash, stays as typed. Letters and a plus sign count
// like digits, so "+1 555 123 45" gives (+15) 551-2345.
FormatCase Phone(const char* input, const char* expected)
{
    return {&FormatPhoneNumber, input, expected};
}

// Phone numbers take the usual form, or stay exactly as typed.
INSTANTIATE_TEST_SUITE_P(PhoneNumbers, FormatTest,
                         testing::Values(Phone("", ""), Phone("555.123.4567", "(555) 123-4567"),
                                         Phone("5551234567", "(555) 123-4567"),
                                         Phone("(555) 123-4567", "(555) 123-4567"),
                                         Phone("1 (555) 123-4567", "(555) 123-4567"),
                                         Phone("15551234567", "(555) 123-4567"),
                                         Phone("25551234567", "25551234567"),
                                         Phone("2 555 123 4567", "2 555 123 4567"),
                                         Phone("555 1234", "555-1234"), Phone("12345", "12345"),
                                         Phone("555-CALLNOW", "(555) CAL-LNOW"),
                                         Phone("+1 555 123 45", "(+15) 551-2345"),
                                         Phone("555/123/4567", "555/123/4567")));

// A capital follows the start of the text, whitespace or a dot, but not an apostrophe, hyphen,
// comma or semicolon, and every other letter is lowered. Accented letters follow the same rule,
// and ß, which has no one-letter capital, stays as it is.
FormatCase Proper(const char* input, const char* expected)
{
    return {&FormatProperCase, input, expected};
}

// Each word gets a capital and nothing else changes.
INSTANTIATE_TEST_SUITE_P(ProperCase, FormatTest,
                         testing::Values(Proper("", ""), Proper("a b", "A B"),
                                         Proper("HELLO WORLD.FOO BAR", "Hello World.Foo Bar"),
                                         Proper(" hello", " Hello"), Proper("a  b", "A  B"),
                                         Proper("o'neil smith-jones", "O'neil Smith-jones"),
                                         Proper("one\ttwo\nthree..four", "One\tTwo\nThree..Four"),
                                         Proper("a,b;c", "A,b;c"),
                                         Proper("élan ÉCOLE", "Élan École"),
                                         Proper("straße", "Straße")));

FormatCase Web(const char* input, const char* expected)
{
    return {[](const QString& value) { return WebAddressLink(value); }, input, expected};
}

// A web address value opens only as a web address.
INSTANTIATE_TEST_SUITE_P(WebAddresses, FormatTest,
                         testing::Values(Web("www.example.com", "http://www.example.com"),
                                         Web("example.com/a?b=c", "http://example.com/a?b=c"),
                                         Web(" www.example.com ", "http://www.example.com"),
                                         Web("http://example.com", "http://example.com"),
                                         Web("HTTPS://example.com", "HTTPS://example.com"),
                                         Web("localhost:8080/x", "http://localhost:8080/x"),
                                         Web("ftp://example.com", ""),
                                         Web("file:///etc/passwd", ""), Web("", "")));

struct CurrencyCase
{
    const char* locale;
    const char* prefix;
};

void PrintTo(const CurrencyCase& testCase, std::ostream* out)
{
    *out << testCase.locale;
}

class CurrencyPrefixTest : public testing::TestWithParam<CurrencyCase>
{
};

TEST_P(CurrencyPrefixTest, PutsTheSymbolFirstWithASpaceOnlyWhereTheLocaleLeadsWithOne)
{
    EXPECT_EQ(CurrencyPrefix(QLocale(QString::fromUtf8(GetParam().locale))),
              QString::fromUtf8(GetParam().prefix));
}

// Only nl_NL and pt_BR expect a space after the symbol. The other five locales expect the symbol
// alone.
INSTANTIATE_TEST_SUITE_P(Locales, CurrencyPrefixTest,
                         testing::Values(CurrencyCase{"en_US", "$"}, CurrencyCase{"en_GB", "£"},
                                         CurrencyCase{"nl_NL", "€ "}, CurrencyCase{"pt_BR", "R$ "},
                                         CurrencyCase{"de_DE", "€"}, CurrencyCase{"fr_CH", "CHF"},
                                         CurrencyCase{"da_DK", "kr."}));

class ScopedDefaultLocale
{
public:
    // m_previous is built before this body runs, and a default-built QLocale is the current
    // default, so it holds the locale to restore.
    explicit ScopedDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_previous); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale m_previous;
};

TEST(DefaultFieldText, OffersTheWebPrefixAndTheUserLocalesCurrencyPrefix)
{
    // nl_NL's prefix carries a space, which shows that the currency default comes from the user's
    // locale.
    ScopedDefaultLocale locale(QLocale(QStringLiteral("nl_NL")));
    EXPECT_EQ(GetDefaultFieldText(CField::FieldTypeWebAddress), QStringLiteral("http://www."));
    EXPECT_EQ(GetDefaultFieldText(CField::FieldTypeCurrency), QStringLiteral("€ "));
    for (const int type : {0, 1, 2, 3, 5, 6, 8, -1}) {
        EXPECT_TRUE(GetDefaultFieldText(type).isEmpty()) << type;
    }
}

TEST(LinkFieldTypes, PhoneNumbersAreLinksOnlyOnThePocketPc)
{
    // The same checks run under each edition, and only the phone number's answer changes with it.
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        ScopedEdition scoped(edition);
        const bool device = edition == Edition::Device;
        EXPECT_TRUE(IsLinkFieldType(CField::FieldTypeWebAddress));
        EXPECT_TRUE(IsLinkFieldType(CField::FieldTypeEmailAddress));
        EXPECT_EQ(IsLinkFieldType(CField::FieldTypePhoneNumber), device);
        for (const int type : {0, 1, 2, 3, 7, 8}) {
            EXPECT_FALSE(IsLinkFieldType(type)) << type;
        }
    }
}

class OpenedUrls
{
public:
    // m_opener is declared first, so it exists before m_installed installs it and is still alive
    // when the installation ends.
    OpenedUrls() : m_installed(m_opener) {}

    QList<QUrl> List() const { return m_opener.opened(); }

private:
    RecordingUrlOpener m_opener;
    ScopedService<UrlOpener> m_installed;
};

TEST(ShellOpen, WebAddressValuesOpenOnlyAsHttpOrHttps)
{
    OpenedUrls opened;
    ShellOpen(WebAddressLink(u"www.example.com"));
    ShellOpen(WebAddressLink(u"example.com/page"));
    ShellOpen(WebAddressLink(u"https://secure.example.com"));
    ASSERT_EQ(opened.List().size(), 3);
    EXPECT_EQ(opened.List().at(0), QUrl(QStringLiteral("http://www.example.com")));
    EXPECT_EQ(opened.List().at(1), QUrl(QStringLiteral("http://example.com/page")));
    EXPECT_EQ(opened.List().at(2), QUrl(QStringLiteral("https://secure.example.com")));
}

TEST(ShellOpen, NothingInAWalletStartsAProgramOrOpensALocalFile)
{
    OpenedUrls opened;
    // Whatever these values, and the two raw paths below, make reach the opener must be an http or
    // https URL that is not a local file.
    for (const char* value :
         {"file:///etc/passwd", "/usr/bin/xterm", "C:\\Windows\\notepad.exe",
          "\\\\server\\share\\run.exe", "javascript:alert(1)", "ftp://example.com/x", ""}) {
        ShellOpen(WebAddressLink(QString::fromUtf8(value)));
    }
    ShellOpen(QStringLiteral("/usr/bin/xterm"));
    ShellOpen(QStringLiteral("file:///etc/passwd"));
    for (const QUrl& url : opened.List()) {
        EXPECT_TRUE(url.scheme() == u"http" || url.scheme() == u"https")
            << url.toString().toStdString();
        EXPECT_FALSE(url.isLocalFile());
    }
}

TEST(ShellOpen, AnEmailAddressIsPercentEncodedIntoOneMailtoAddress)
{
    OpenedUrls opened;
    ShellOpen(EmailAddressLink(u"jo@example.com"));
    // The query and fragment characters are encoded into the address, so the opener gets one
    // mailto path with no query or fragment, and the encoded ? shows up as %3F.
    ShellOpen(EmailAddressLink(u"jo@example.com?attach=/etc/passwd&cc=eve@example.com#x"));
    ASSERT_EQ(opened.List().size(), 2);
    EXPECT_EQ(opened.List().at(0).toString(), QStringLiteral("mailto:jo@example.com"));
    const QUrl crafted = opened.List().at(1);
    EXPECT_EQ(crafted.scheme(), QStringLiteral("mailto"));
    EXPECT_FALSE(crafted.hasQuery());
    EXPECT_FALSE(crafted.hasFragment());
    EXPECT_EQ(crafted.path(),
              QStringLiteral("jo@example.com?attach=/etc/passwd&cc=eve@example.com#x"));
    EXPECT_TRUE(crafted.toString(QUrl::FullyEncoded).contains(QStringLiteral("%3F")));
}

TEST(DialPhoneNumber, AsksBeforeItDialsTheNumberAsShown)
{
    ScopedEdition device(Edition::Device);
    OpenedUrls opened;
    ScriptedUiPrompts prompts;
    ScopedService<UiPrompts> installedPrompts(prompts);
    // Answers are used in order: the first dial is refused and opens nothing, and the second is
    // accepted.
    prompts.answerMessage(PromptAnswer::No);
    prompts.answerMessage(PromptAnswer::Yes);

    DialPhoneNumber(QStringLiteral("(555) 123-4567"));
    EXPECT_TRUE(opened.List().isEmpty());
    DialPhoneNumber(QStringLiteral("(555) 123-4567"));

    const auto records = prompts.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, QStringLiteral("Dial (555) 123-4567?"));
    EXPECT_EQ(records[0].icon, platform::PromptIcon::Question);
    EXPECT_EQ(records[0].buttons, platform::PromptButtons::YesNo);
    ASSERT_EQ(opened.List().size(), 1);
    EXPECT_EQ(opened.List().at(0).scheme(), QStringLiteral("tel"));
    // The tel URL keeps the number in its shown form, with brackets, space and dash included.
    EXPECT_EQ(opened.List().at(0).path(), QStringLiteral("(555) 123-4567"));
}

} // namespace
