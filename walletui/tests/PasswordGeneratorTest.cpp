/*
 * Tests the password generator from the bottom up. It covers RandomBelow's refusal of words that
 * would bias the remainder, then GeneratePassword's character classes, their shares and the order
 * in which scripted coin words pick a class. It then covers the generator dialog in both editions,
 * the device length field, ShowPasswordGenerator and CenterDialogOnWindow. ScriptedWords feeds
 * exact words to the overloads that take a RandomWordSource, so a case can trace each draw; the
 * other generator tests draw from the default source and judge only which characters appear and
 * how often. The dialog fixture sets up the edition before it builds the dialog and installs
 * scripted prompts, and the tests queue an answer before each Generate that is expected to raise a
 * prompt.
 */
#include "walletui/PasswordGenerator.h"

#include "DeviceTestScreen.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/Edition.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using platform::PromptIcon;

namespace {

// Every prompt the dialog raises must carry this caption, as Messages checks.
const QString kCaption = QStringLiteral("Password Generator");
// Expected both for a length that is no number, with no icon, and for one outside the range, with
// a warning icon.
const QString kLengthMessage = QStringLiteral("Password length must be between 4-32.");

// Words from a script, for draws that come out as the test says.
class ScriptedWords : public RandomWordSource
{
public:
    // The script goes into a deque so NextWord can take the words from the front in their order.
    explicit ScriptedWords(std::vector<std::uint32_t> words) : m_words(words.begin(), words.end())
    {
    }

    // Hands out the scripted words in order; once they run out it records a non-fatal failure and
    // returns 0, so the code under test carries on and the overdraw is reported instead of
    // stopping the run.
    std::uint32_t NextWord() override
    {
        if (m_words.empty()) {
            ADD_FAILURE() << "more words drawn than scripted";
            return 0;
        }
        const std::uint32_t word = m_words.front();
        m_words.pop_front();
        return word;
    }

    // Words not yet drawn; the tests expect 0, so a generator that draws fewer words than scripted
    // fails too.
    std::size_t Left() const { return m_words.size(); }

private:
    std::deque<std::uint32_t> m_words;
};

// The text split into code points.
QStringList CodePointsOf(const QString& text)
{
    // A high surrogate followed by a low one is kept as one two-unit entry, so "😀A" gives two
    // entries; a lone surrogate stays an entry of its own.
    QStringList characters;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const bool pair = text[index].isHighSurrogate() && index + 1 < text.size() &&
                          text[index + 1].isLowSurrogate();
        characters << text.mid(index, pair ? 2 : 1);
        index += pair ? 1 : 0;
    }
    return characters;
}

// The distinct code points, for checking passwords character by character against a class.
QSet<QString> SetOf(const QString& characters)
{
    const QStringList list = CodePointsOf(characters);
    return QSet<QString>(list.begin(), list.end());
}

// Every UTF-16 unit from first to last, both included; it is empty when first is greater than
// last.
QString LatinRange(char16_t first, char16_t last)
{
    QString characters;
    for (char16_t unit = first; unit <= last; ++unit) {
        characters += QChar(unit);
    }
    return characters;
}

// The higher class: the visible characters of codes 127 to 254.
QString HigherCharacters()
{
    // Built from 0xA0 to 0xAC and 0xAE to 0xFE, so 0x7F to 0x9F and 0xAD lie outside it; the share
    // test expects 0x7F and 0xAD never to appear.
    return LatinRange(0xA0, 0xAC) + LatinRange(0xAE, 0xFE);
}

// choose sets the class flags first and the length is written afterwards, so any length set inside
// choose is overwritten; 32 unless given.
PasswordOptions Options(std::function<void(PasswordOptions&)> choose, int length = 32)
{
    PasswordOptions options;
    choose(options);
    options.length = length;
    return options;
}

// All nine class flags are on, while onlyThese keeps its default.
PasswordOptions Everything(int length = 32)
{
    return Options(
        [](PasswordOptions& options) {
            options.upper = options.lower = options.digits = options.underline = true;
            options.minus = options.space = options.special = options.higher = true;
            options.brackets = true;
        },
        length);
}

// Makes passwords until the test has enough characters to look at.
QStringList ManyPasswords(const PasswordOptions& options, int count)
{
    // Each password comes from the overload without a word source.
    QStringList passwords;
    for (int index = 0; index < count; ++index) {
        passwords << GeneratePassword(options);
    }
    return passwords;
}

// One RandomBelow case: the bound, the words it is fed, and the result expected after the words it
// refuses.
struct RandomBelowCase
{
    std::uint32_t bound;
    std::vector<std::uint32_t> words;
    std::uint32_t expected;
};

TEST(RandomBelowTest, DrawsAgainWhereTheBoundDoesNotDivideTheWordsEvenly)
{
    // For bound 3, 2^32 leaves remainder 1, so 0xFFFFFFFF is refused and 7 % 3 gives 1; for
    // 0x80000001 every word from 0x80000001 up is refused and 0x80000000 is kept; for 2 and 1
    // nothing is refused; for 26, 2^32 % 26 is 22, so 0xFFFFFFFC and 0xFFFFFFF0 lie in the refused
    // top 22 words and 27 % 26 gives 1.
    const RandomBelowCase cases[] = {
        {3, {0xFFFFFFFF, 7}, 1},
        {0x80000001, {0x80000001, 0xFFFFFFFF, 0x80000000}, 0x80000000},
        {2, {0xFFFFFFFF}, 1},
        {1, {12345}, 0},
        {26, {0xFFFFFFFC, 0xFFFFFFF0, 27}, 1},
    };
    for (const RandomBelowCase& test : cases) {
        ScriptedWords words(test.words);
        EXPECT_EQ(RandomBelow(words, test.bound), test.expected) << "bound " << test.bound;
        // The scripted words must all be used, so a draw count that is too low fails the case as
        // well.
        EXPECT_EQ(words.Left(), 0u) << "bound " << test.bound;
    }
}

struct CharacterSetCase
{
    const char* name;
    PasswordOptions options;
    QString allowed;
};

TEST(GeneratePasswordTest, UsesExactlyTheChosenCharacters)
{
    // Each case lists exactly the characters expected: the passwords may use only these and, taken
    // together, must use all of them.
    const CharacterSetCase cases[] = {
        {"lower", Options([](auto& o) { o.lower = true; }), LatinRange(u'a', u'z')},
        {"upper", Options([](auto& o) { o.upper = true; }), LatinRange(u'A', u'Z')},
        {"digits", Options([](auto& o) { o.digits = true; }), LatinRange(u'0', u'9')},
        {"special", Options([](auto& o) { o.special = true; }), QStringLiteral("!\"#$%&'()*+,-./")},
        {"higher", Options([](auto& o) { o.higher = true; }), HigherCharacters()},
        {"brackets", Options([](auto& o) { o.brackets = true; }), QStringLiteral("(){}[]")},
        {"minus", Options([](auto& o) { o.minus = true; }), QStringLiteral("-")},
        {"blank", Options([](auto& o) { o.space = true; }), QStringLiteral(" ")},
        {"underline", Options([](auto& o) { o.underline = true; }), QStringLiteral("_")},
        {"digits and minus", Options([](auto& o) { o.digits = o.minus = true; }),
         QStringLiteral("0123456789-")},
        {"only these, whatever else is chosen",
         [] {
             PasswordOptions options = Everything();
             // Starting from every class shows that onlyThese replaces all class flags with its
             // own characters.
             options.onlyThese = true;
             options.theseCharacters = QStringLiteral("AB");
             return options;
         }(),
         QStringLiteral("AB")},
        {"only these, with a character outside the basic plane", Options([](auto& o) {
             o.onlyThese = true;
             // The emoji is one code point made of two UTF-16 units, so the length of 32 is
             // checked in code points.
             o.theseCharacters = QStringLiteral("😀A");
         }),
         QStringLiteral("😀A")},
    };
    for (const CharacterSetCase& test : cases) {
        const QSet<QString> allowed = SetOf(test.allowed);
        QSet<QString> seen;
        for (const QString& password : ManyPasswords(test.options, 300)) {
            const QStringList characters = CodePointsOf(password);
            // ASSERT ends the whole test at the first password of the wrong code point count.
            ASSERT_EQ(characters.size(), 32) << test.name << ": " << password.toStdString();
            for (const QString& character : characters) {
                EXPECT_TRUE(allowed.contains(character))
                    << test.name << ": U+" << std::hex << int(character.front().unicode());
                seen.insert(character);
            }
        }
        // 9600 draws: a character of the set missing from all of them would be no chance.
        EXPECT_EQ(seen, allowed) << test.name;
    }
}

TEST(GeneratePasswordTest, MakesNothingWithoutAClass)
{
    // Default options choose no class and give an empty string.
    EXPECT_EQ(GeneratePassword(PasswordOptions{}), QString());
    PasswordOptions emptyOwnCharacters;
    emptyOwnCharacters.onlyThese = true;
    emptyOwnCharacters.lower = true;
    // onlyThese with no own characters yields nothing even though lower is chosen, so the class
    // flags are no fallback.
    EXPECT_EQ(GeneratePassword(emptyOwnCharacters), QString());
}

TEST(GeneratePasswordTest, EveryClassTakesItsShareWhenAllAreChosen)
{
    // 1000 passwords of 32 units each; every character of the chosen classes is a single UTF-16
    // unit, so 32000 units are expected.
    QString all = ManyPasswords(Everything(), 1000).join(QString());
    ASSERT_EQ(all.size(), 32000);
    const auto count = [&](const QString& characters) {
        return std::count_if(all.begin(), all.end(),
                             [&](QChar character) { return characters.contains(character); });
    };
    // The first class of the order wins half of the positions; the extra characters take a
    // forty-eighth each (3/64 over nine), the higher class a sixty-fourth.
    const auto lower = count(LatinRange(u'a', u'z'));
    EXPECT_GT(lower, 15000);
    EXPECT_LT(lower, 17000);
    for (const QString& characters :
         {LatinRange(u'A', u'Z'), LatinRange(u'0', u'9'), QStringLiteral("!\"#$%&'*+,./"),
          HigherCharacters(), QStringLiteral("{"), QStringLiteral(" "), QStringLiteral("_")}) {
        EXPECT_GT(count(characters), 0) << characters.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("\x7F\u00AD")), 0);
    // No control character below 0x20 may be produced either.
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](QChar character) { return character.unicode() < 0x20; }),
              0);
}

struct ScriptedCase
{
    const char* name;
    PasswordOptions options;
    std::vector<std::uint32_t> words;
    QString expected;
};

TEST(GeneratePasswordTest, TheFirstClassToWinAPositionFillsIt)
{
    // Words per position: one coin per class in the order lower, upper, digits, special,
    // extra, higher until one shows 1, then the character's index in the winning class.
    const ScriptedCase cases[] = {
        {"a later class wins when the earlier ones lose",
         Options([](auto& o) { o.lower = o.digits = true; }, 2),
         {0, 1, 3, 1, 25},
         QStringLiteral("3z")},
        {"without a winner the last class of the preset order fills the position",
         Options([](auto& o) { o.lower = o.upper = true; }, 1),
         {0, 0, 2},
         QStringLiteral("C")},
        // Extra comes before higher when coins are thrown, after it in the preset order.
        {"extra before higher",
         Options([](auto& o) { o.higher = o.minus = true; }, 3),
         {0, 1, 1, 0, 0, 0, 1, 0},
         QStringLiteral("\u00A1--")},
    };
    // Traced: for lower and digits, 0 loses lower, 1 wins digits and 3 picks '3', then 1 wins
    // lower and 25 picks 'z'; for lower and upper both coins lose and 2 picks 'C' from upper; for
    // higher and minus, position one throws 0 for extra, 1 for higher and 1 picks 0xA1, position
    // two throws 0 and 0 so extra fills it with index 0, and position three wins extra at once
    // with index 0.
    for (const ScriptedCase& test : cases) {
        ScriptedWords words(test.words);
        // The words go in through the overload that takes a RandomWordSource.
        EXPECT_EQ(GeneratePassword(test.options, words), test.expected) << test.name;
        EXPECT_EQ(words.Left(), 0u) << test.name;
    }
}

// The generator dialog of one edition, with its prompts answered by the test.
class PasswordGeneratorDialogTest : public testing::TestWithParam<Edition>
{
protected:
    // The edition comes first, either a DeviceTestScreen built with 96 or a desktop ScopedEdition,
    // and lasts as long as the fixture; only then is the dialog built, so it is created under that
    // edition.
    PasswordGeneratorDialogTest()
    {
        if (GetParam() == Edition::Device) {
            m_deviceScreen.emplace(96);
        } else {
            m_desktop.emplace(Edition::Desktop);
        }
        dialog.emplace();
    }

    bool IsDevice() const { return GetParam() == Edition::Device; }
    // Picks the control id of the current edition; the getters below find their control by it.
    int Id(int deviceId, int desktopId) const { return IsDevice() ? deviceId : desktopId; }

    QLineEdit* Length()
    {
        return FindControl<QLineEdit>(&*dialog, Id(DlgPasswordGeneratorControl::DeviceLength,
                                                   DlgPasswordGeneratorControl::DesktopLength));
    }
    QLineEdit* Result()
    {
        return FindControl<QLineEdit>(&*dialog, Id(DlgPasswordGeneratorControl::DeviceResult,
                                                   DlgPasswordGeneratorControl::DesktopResult));
    }
    QLineEdit* TheseCharacters()
    {
        return FindControl<QLineEdit>(&*dialog,
                                      Id(DlgPasswordGeneratorControl::DeviceTheseCharacters,
                                         DlgPasswordGeneratorControl::DesktopTheseCharacters));
    }
    QCheckBox* OnlyThese()
    {
        return FindControl<QCheckBox>(&*dialog, Id(DlgPasswordGeneratorControl::DeviceOnlyThese,
                                                   DlgPasswordGeneratorControl::DesktopOnlyThese));
    }
    QCheckBox* Lower()
    {
        return FindControl<QCheckBox>(&*dialog, Id(DlgPasswordGeneratorControl::DeviceLower,
                                                   DlgPasswordGeneratorControl::DesktopLower));
    }

    // Generate, as the user gives the command in the edition.
    void Generate()
    {
        // The device gives the command through its command bar; the desktop clicks IDOK, which the
        // controls test shows is labelled Generate.
        if (IsDevice()) {
            Command(CDlgPasswordGenerator::kCommandGenerate);
        } else {
            FindControl<QPushButton>(&*dialog, IDOK)->click();
        }
    }

    void Copy()
    {
        // Same split as Generate, with the copy command on the device and the copy-to-clipboard
        // button on the desktop.
        if (IsDevice()) {
            Command(CDlgPasswordGenerator::kCommandCopy);
        } else {
            FindControl<QPushButton>(&*dialog, DlgPasswordGeneratorControl::DesktopCopyToClipboard)
                ->click();
        }
    }

    void Command(int command)
    {
        // An ASSERT in a void helper returns only from Command, so a missing bar or action is
        // reported and nothing is triggered.
        auto* bar = dialog->findChild<CCustomCommandBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->CommandAction(command), nullptr);
        bar->CommandAction(command)->trigger();
    }

    // Text and icon of each recorded prompt, checking on the way that each one has the dialog's
    // caption and only an Ok button.
    std::vector<std::pair<QString, PromptIcon>> Messages() const
    {
        std::vector<std::pair<QString, PromptIcon>> messages;
        for (const platform::PromptRecord& record : prompts.records()) {
            EXPECT_EQ(record.caption, kCaption);
            EXPECT_EQ(record.buttons, platform::PromptButtons::Ok);
            messages.emplace_back(record.text, record.icon);
        }
        return messages;
    }

    // Records the prompts and answers them from queued answers; declared before installedPrompts,
    // which installs it as the UiPrompts service, so it is built before and destroyed after that
    // installation.
    platform::ScriptedUiPrompts prompts;
    platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};

private:
    // Declared before dialog, so the dialog is destroyed while the edition setting still holds.
    std::optional<DeviceTestScreen> m_deviceScreen;
    std::optional<ScopedEdition> m_desktop;

protected:
    // Kept in an optional so the constructor can build it after the edition is set.
    std::optional<CDlgPasswordGenerator> dialog;
};

TEST_P(PasswordGeneratorDialogTest, ShowsTheEditionsControlsWithNothingChosen)
{
    using namespace DlgPasswordGeneratorControl;
    struct Control
    {
        int id;
        QString text;
    };
    const std::vector<Control> device = {
        {DeviceUpper, QStringLiteral("Upper alphabetic characters (A, B, C,...)")},
        {DeviceLower, QStringLiteral("Lower alphabetic character (a, b, c,...)")},
        {DeviceDigits, QStringLiteral("Numerical characters (1, 2, 3,...)")},
        {DeviceUnderline, QStringLiteral("Underline character ('_')")},
        {DeviceMinus, QStringLiteral("Minus ('-')")},
        {DeviceSpace, QStringLiteral("Blank space")},
        {DeviceSpecial, QStringLiteral("Special characters (!, $, %, &&,...)")},
        {DeviceHigher, QStringLiteral("Higher ANSI characters (Å, Ë, m, ½,...)")},
        {DeviceBrackets, QStringLiteral("Special brackets ('{', '}', '(', ')',...)")},
        {DeviceOnlyThese, QStringLiteral("Only these characters:")},
    };
    // The desktop texts carry ampersand mnemonics that the device texts lack; "&&" is a literal
    // ampersand in both.
    const std::vector<Control> desktop = {
        {DesktopUpper, QStringLiteral("&Upper alphabetic characters (A, B, C,...)")},
        {DesktopLower, QStringLiteral("&Lower alphabetic character (a, b, c,...)")},
        {DesktopDigits, QStringLiteral("Nu&merical characters (1, 2, 3,...)")},
        {DesktopUnderline, QStringLiteral("Un&derline character ('_')")},
        {DesktopMinus, QStringLiteral("M&inus ('-')")},
        {DesktopSpace, QStringLiteral("Blan&k space")},
        {DesktopSpecial, QStringLiteral("&Special characters (!, $, %, &&,...)")},
        {DesktopHigher, QStringLiteral("&Higher ANSI characters (Å, Ë, m, ½,...)")},
        {DesktopBrackets, QStringLiteral("Special &brackets ('{', '}', '(', ')',...)")},
        {DesktopOnlyThese, QStringLiteral("&Only these characters:")},
        {IDOK, QStringLiteral("&Generate")},
        {DesktopCopyToClipboard, QStringLiteral("&Copy To Clipboard")},
        {IDCANCEL, QStringLiteral("Close")},
    };
    EXPECT_EQ(dialog->windowTitle(), kCaption);
    // Each listed control must exist, carry its text and start unchecked.
    for (const Control& control : IsDevice() ? device : desktop) {
        const auto* button = FindControl<QAbstractButton>(&*dialog, control.id);
        ASSERT_NE(button, nullptr) << control.id;
        EXPECT_EQ(button->text(), control.text);
        EXPECT_FALSE(button->isChecked()) << control.id;
    }
    // The length starts at 8, and the own-characters field stays disabled until Only these is
    // checked.
    EXPECT_EQ(Length()->text(), QStringLiteral("8"));
    EXPECT_FALSE(TheseCharacters()->isEnabled());
    EXPECT_TRUE(Result()->text().isEmpty());
    EXPECT_NE(FindControl(&*dialog, Id(DlgPasswordGeneratorControl::DeviceLengthArrows,
                                       DlgPasswordGeneratorControl::DesktopLengthArrows)),
              nullptr);

    // The desktop has a pronounceable box that is hidden and disabled; the device has none.
    const auto* pronounceable =
        FindControl<QCheckBox>(&*dialog, DlgPasswordGeneratorControl::DesktopPronounceable);
    if (IsDevice()) {
        EXPECT_EQ(pronounceable, nullptr);
    } else {
        ASSERT_NE(pronounceable, nullptr);
        EXPECT_TRUE(pronounceable->isHidden());
        EXPECT_FALSE(pronounceable->isEnabled());
        EXPECT_TRUE(FindControl<QPushButton>(&*dialog, IDOK)->isDefault());
    }
}

TEST_P(PasswordGeneratorDialogTest, MakesAPasswordOfTheChosenLengthAndClasses)
{
    Lower()->setChecked(true);
    Length()->setText(QStringLiteral("12"));

    Generate();

    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[a-z]{12}$")).match(Result()->text()).hasMatch())
        << Result()->text().toStdString();
    // A valid request raises no prompt.
    EXPECT_TRUE(prompts.records().empty());
}

TEST_P(PasswordGeneratorDialogTest, EmptiesTheResultWhenNoClassIsChosen)
{
    // Seeded so that the test sees the result cleared rather than merely left empty.
    Result()->setText(QStringLiteral("earlier"));

    Generate();

    EXPECT_TRUE(Result()->text().isEmpty());
}

TEST_P(PasswordGeneratorDialogTest, RefusesALengthThatIsNoNumber)
{
    Lower()->setChecked(true);
    // Empty text, letters and a negative number each count as no number.
    for (const QString& typed : {QString(), QStringLiteral("abc"), QStringLiteral("-5")}) {
        // One answer for the one prompt this Generate raises.
        prompts.answerMessage(platform::PromptAnswer::Ok);
        Length()->setText(typed);
        Result()->setText(QStringLiteral("earlier"));

        Generate();

        // The typed text stays as it was and no new password replaces the earlier result.
        EXPECT_EQ(Length()->text(), typed);
        EXPECT_EQ(Result()->text(), QStringLiteral("earlier"));
    }
    // Three prompts with no icon, unlike the warning given for a length out of range.
    EXPECT_EQ(Messages(),
              (std::vector<std::pair<QString, PromptIcon>>(3, {kLengthMessage, PromptIcon::None})));
}

TEST_P(PasswordGeneratorDialogTest, PullsALengthOutsideTheRangeIntoItWithoutAPassword)
{
    Lower()->setChecked(true);
    // 40 is pulled down to 32, and 3 and 0 are pulled up to 4.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("40"), QStringLiteral("32")},
        {QStringLiteral("3"), QStringLiteral("4")},
        {QStringLiteral("0"), QStringLiteral("4")},
    };
    for (const auto& [typed, corrected] : cases) {
        prompts.answerMessage(platform::PromptAnswer::Ok);
        Length()->setText(typed);
        Result()->setText(QStringLiteral("earlier"));

        Generate();

        EXPECT_EQ(Length()->text(), corrected);
        // Correcting the length makes no password.
        EXPECT_EQ(Result()->text(), QStringLiteral("earlier"));
    }
    EXPECT_EQ(Messages(), (std::vector<std::pair<QString, PromptIcon>>(
                              3, {kLengthMessage, PromptIcon::Warning})));

    // The corrected length of 4 from the last case is now accepted and gives a password of that
    // size.
    Generate();
    EXPECT_EQ(Result()->text().size(), 4);
}

TEST_P(PasswordGeneratorDialogTest, AsksForTheCharactersWhenOnlyTheseIsChecked)
{
    // Shown and active so that keyboard focus can be checked after the prompt.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*dialog));
    // Checking Only these enables its field.
    OnlyThese()->click();
    ASSERT_TRUE(TheseCharacters()->isEnabled());
    Result()->setText(QStringLiteral("earlier"));
    prompts.answerMessage(platform::PromptAnswer::Ok);

    Generate();

    EXPECT_EQ(Messages(),
              (std::vector<std::pair<QString, PromptIcon>>{
                  {QStringLiteral("Please enter the characters."), PromptIcon::Warning}}));
    // After the warning, focus is put into the empty field.
    EXPECT_TRUE(TheseCharacters()->hasFocus());
    EXPECT_EQ(Result()->text(), QStringLiteral("earlier"));

    TheseCharacters()->setText(QStringLiteral("xy"));
    Generate();
    // With "xy" only those two characters appear, at the default length of 8.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[xy]{8}$")).match(Result()->text()).hasMatch());

    OnlyThese()->click();
    EXPECT_FALSE(TheseCharacters()->isEnabled());
}

TEST_P(PasswordGeneratorDialogTest, CopiesTheWholePassword)
{
    Lower()->setChecked(true);
    Length()->setText(QStringLiteral("32"));
    Generate();
    const QString password = Result()->text();
    ASSERT_EQ(password.size(), 32);
    // Changed after generating, to show that Copy takes the shown result and makes no new
    // password.
    Length()->setText(QStringLiteral("4"));

    Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), password);

    Result()->clear();
    // With an empty result the clipboard ends up empty, not holding the last password.
    Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST_P(PasswordGeneratorDialogTest, TheArrowsStepTheLengthWithinTheRange)
{
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    // The arrows control holds tool buttons told apart by arrow type.
    for (QToolButton* arrow :
         FindControl(&*dialog, Id(DlgPasswordGeneratorControl::DeviceLengthArrows,
                                  DlgPasswordGeneratorControl::DesktopLengthArrows))
             ->findChildren<QToolButton*>()) {
        (arrow->arrowType() == Qt::UpArrow ? up : down) = arrow;
    }
    ASSERT_TRUE(up != nullptr && down != nullptr);

    // From the default 8 one step up gives 9; up at 32 and down at 4 leave the length unchanged.
    up->click();
    EXPECT_EQ(Length()->text(), QStringLiteral("9"));
    Length()->setText(QStringLiteral("32"));
    up->click();
    EXPECT_EQ(Length()->text(), QStringLiteral("32"));
    Length()->setText(QStringLiteral("4"));
    down->click();
    EXPECT_EQ(Length()->text(), QStringLiteral("4"));
}

TEST_P(PasswordGeneratorDialogTest, ClosesWithTheEditionsButton)
{
    // Queued to run once exec has started its event loop, since exec blocks until the dialog
    // closes.
    QTimer::singleShot(0, &*dialog, [&] {
        FindControl<QAbstractButton>(&*dialog, IsDevice() ? IDOK : IDCANCEL)->click();
    });
    // The device closes with IDOK and is accepted; the desktop's Close button is IDCANCEL and is
    // rejected.
    EXPECT_EQ(dialog->exec(), IsDevice() ? QDialog::Accepted : QDialog::Rejected);
}

// Every dialog test runs once per edition, named by the lambda.
INSTANTIATE_TEST_SUITE_P(BothEditions, PasswordGeneratorDialogTest,
                         testing::Values(Edition::Desktop, Edition::Device),
                         [](const testing::TestParamInfo<Edition>& test) {
                             return test.param == Edition::Device ? "PocketPc" : "Desktop";
                         });

TEST(PasswordGeneratorDeviceTest, TheLengthTakesDigitsOnly)
{
    const DeviceTestScreen screen(96);
    CDlgPasswordGenerator dialog;
    auto* length = FindControl<QLineEdit>(&dialog, DlgPasswordGeneratorControl::DeviceLength);
    length->clear();

    // Letters and the minus are dropped while typing, so "1a-2" leaves "12".
    QTest::keyClicks(length, QStringLiteral("1a-2"));

    EXPECT_EQ(length->text(), QStringLiteral("12"));
}

TEST(ShowPasswordGeneratorTest, RunsTheDialogCentredOnTheMainWindow)
{
    const ScopedEdition desktop(Edition::Desktop);
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 500, 400);
    ModalDialogScript script;
    QRect shownAt;
    // Runs when the modal dialog comes up: notes where it is shown, then rejects it so that
    // ShowPasswordGenerator returns.
    script.Then<CDlgPasswordGenerator>([&](CDlgPasswordGenerator& dialog) {
        shownAt = dialog.frameGeometry();
        dialog.reject();
    });

    // True is expected even though the dialog was rejected.
    EXPECT_TRUE(ShowPasswordGenerator(&mainWindow));

    ASSERT_FALSE(shownAt.isNull());
    EXPECT_EQ(shownAt.center().x(), mainWindow.frameGeometry().center().x());
    EXPECT_EQ(shownAt.center().y(), mainWindow.frameGeometry().center().y());
}

TEST(CenterDialogOnWindowTest, CentresAndKeepsTheDialogOnTheScreen)
{
    // Cases are placed relative to the primary screen, so they hold wherever that screen lies.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size(200, 100);
    struct Case
    {
        const char* name;
        QRect window;
        QPoint expected;
    };
    // With a 200 by 100 dialog the centred case gives left + 100 + (400 − 200) / 2 = left + 200
    // and top + 100 + (300 − 100) / 2 = top + 200; past an edge the dialog is pushed back until
    // its right or bottom edge meets the screen's, and before the left and top it stops at the
    // screen's top-left corner.
    const Case cases[] = {
        {"centred", QRect(screen.left() + 100, screen.top() + 100, 400, 300),
         QPoint(screen.left() + 200, screen.top() + 200)},
        {"past the right edge", QRect(screen.right() - 100, screen.top() + 100, 400, 300),
         QPoint(screen.right() + 1 - 200, screen.top() + 200)},
        {"past the bottom edge", QRect(screen.left() + 100, screen.bottom() - 50, 400, 300),
         QPoint(screen.left() + 200, screen.bottom() + 1 - 100)},
        {"before the left and top edges", QRect(screen.left() - 300, screen.top() - 250, 400, 300),
         screen.topLeft()},
    };
    for (const Case& test : cases) {
        QWidget window;
        window.setGeometry(test.window);
        QDialog dialog;
        dialog.resize(size);

        CenterDialogOnWindow(dialog, window);

        EXPECT_EQ(dialog.pos(), test.expected) << test.name;
    }
}

} // namespace
