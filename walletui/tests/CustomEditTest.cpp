#include "walletui/CustomEdit.h"

#include "DeviceTestScreen.h"
#include "brennic/Field.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DlgZoomEdit.h"
#include "walletui/Edition.h"
#include "walletui/FieldFormatting.h"
#include "walletui/NotesEdit.h"
#include "walletui/testing/RecordingEditionHooks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using platform::RecordingUrlOpener;
using platform::ScopedService;
using platform::UrlOpener;

// A shown, active window holding the edit under test and a second widget to move the focus to.
class EditWindow
{
public:
    // Showing the window and making it active is what lets setFocus and hasFocus work. The focus
    // starts on other, so the first Enter is a real focus-in on edit.
    EditWindow()
    {
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(&edit);
        layout->addWidget(&other);
        m_window.resize(240, 120);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        other.setFocus(Qt::OtherFocusReason);
    }

    // The focus comes to the edit (after a menu or dialog, the window is active again).
    void Enter()
    {
        // A menu or modal dialog may have left another window active, and a widget in an inactive
        // window does not report focus, so the window is made active again first.
        QApplication::setActiveWindow(&m_window);
        edit.setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(edit.hasFocus());
    }
    // Moving the focus to other is what makes the edit run its leave handling, such as dropping an
    // untouched offer or reformatting a phone number.
    void Leave() { other.setFocus(Qt::OtherFocusReason); }

    // Declared before the two edits, so it is built first and can be their parent, and destroyed
    // last, after each edit has removed itself from its children.
    QWidget m_window;
    CCustomEdit edit{&m_window};
    CCustomEdit other{&m_window};
};

// Types the text a character at a time, as a keyboard would (letters outside ASCII too).
void Type(QWidget& widget, const QString& text)
{
    // Only key presses are sent, each with Key_unknown, so the edit gets each character purely as
    // event text and no release follows.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&widget, &press);
    }
}

// The edit shows a stored value read-only, as in view mode.
void ShowReadOnly(CCustomEdit& edit, const CField& field, const QString& value)
{
    // LinkClickTest calls this again on the same edit to switch the value and the type between
    // checks.
    edit.setReadOnly(true);
    edit.setText(value);
    edit.SetFieldType(&field);
}

// Runs the action once the next modal dialog or menu of the test is open.
void WhenOpen(std::function<void()> action)
{
    // A zero-delay timer runs on the next event-loop pass. Opening a menu or modal dialog blocks
    // in its own loop, so the action runs inside that loop, and it must close the menu or dialog
    // for the opening call to return.
    QTimer::singleShot(0, qApp, std::move(action));
}

// One item of a captured menu, compared field by field by the defaulted operator==.
struct MenuEntry
{
    QString text;
    bool enabled;

    bool operator==(const MenuEntry&) const = default;
};

// Lets gtest print entries in failure messages; a disabled item is marked as grey.
void PrintTo(const MenuEntry& entry, std::ostream* out)
{
    *out << entry.text.toStdString() << (entry.enabled ? "" : " (grey)");
}

// The Pocket PC edit menu as a right-click opens it; separators show as "-".
std::vector<MenuEntry> OpenEditMenu(CCustomEdit& edit)
{
    // Filled by the queued action while sendEvent below is blocked in the menu, so it is complete
    // by the time it is returned.
    std::vector<MenuEntry> entries;
    WhenOpen([&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // An ASSERT inside the lambda only leaves the lambda, so the test then sees an empty list.
        ASSERT_NE(menu, nullptr);
        for (const QAction* action : menu->actions()) {
            entries.push_back({action->isSeparator() ? QStringLiteral("-") : action->text(),
                               action->isEnabled()});
        }
        // Closing the menu ends its loop so that sendEvent returns.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&edit, &event);
    return entries;
}

// Looks an item up by its exact text and returns its enabled state. A missing item is reported as
// a test failure and counts as disabled.
bool Enabled(const std::vector<MenuEntry>& menu, const char* text)
{
    for (const MenuEntry& entry : menu) {
        if (entry.text == QLatin1String(text)) {
            return entry.enabled;
        }
    }
    ADD_FAILURE() << "no menu item " << text;
    return false;
}

// What typing shows in an editable field of a type, and what leaving the field makes of it.
struct InputCase
{
    // type is the field type, typed is what the keys send, shown is the text straight after
    // typing, and left is the text once the focus has gone.
    CField::FieldType type;
    const char* typed;
    const char* shown;
    const char* left;
};

// Names each instance in gtest output by its type and typed text.
void PrintTo(const InputCase& testCase, std::ostream* out)
{
    *out << testCase.type << " \"" << testCase.typed << '"';
}

class InputTest : public testing::TestWithParam<InputCase>
{
};

TEST_P(InputTest, TypingAndLeavingTreatTheValueAsItsTypeSays)
{
    EditWindow window;
    // The field stays on the stack for the whole test, because the edit is given only its address.
    const CField field(1, 1, u"Value", GetParam().type);
    window.edit.SetFieldType(&field);
    window.Enter();
    Type(window.edit, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(window.edit.text(), QString::fromUtf8(GetParam().shown));
    window.Leave();
    EXPECT_EQ(window.edit.text(), QString::fromUtf8(GetParam().left));
}

// Phone digits stay as typed until leaving: "555.123.4567" then becomes "(555) 123-4567", while
// "12345" is left alone. In "555 call" the letters are capitalised while typing and the space
// becomes a hyphen on leaving. Upper case turns é into É and keeps ß, and proper case changes
// nothing until leaving.
INSTANTIATE_TEST_SUITE_P(
    Types, InputTest,
    testing::Values(
        InputCase{CField::FieldTypeUpperCase, "abc ßé1", "ABC ßÉ1", "ABC ßÉ1"},
        InputCase{CField::FieldTypePhoneNumber, "555.123.4567", "555.123.4567", "(555) 123-4567"},
        InputCase{CField::FieldTypePhoneNumber, "555 call", "555 CALL", "555-CALL"},
        InputCase{CField::FieldTypePhoneNumber, "12345", "12345", "12345"},
        InputCase{CField::FieldTypeProperCase, "JOHN o'neil", "JOHN o'neil", "John O'neil"},
        InputCase{CField::FieldTypeDefault, "JOHN o'neil", "JOHN o'neil", "JOHN o'neil"}));

TEST(CustomEditTyping, TheLimitStopsTypingButNeverCutsAStoredText)
{
    EditWindow window;
    // With a limit of 5, "abcdefg" goes in as "abcde", so the keys past the limit are the ones
    // refused.
    window.edit.SetTypingLimit(5);
    window.Enter();
    QTest::keyClicks(&window.edit, QStringLiteral("abcdefg"));
    EXPECT_EQ(window.edit.text(), QStringLiteral("abcde"));

    // A 300-character value set from code is kept whole, even though it is far over the limit.
    const QString stored(300, u'x');
    window.edit.setText(stored);
    EXPECT_EQ(window.edit.text(), stored);
    window.edit.end(false);
    // At the end of the over-long text a key adds nothing.
    QTest::keyClicks(&window.edit, QStringLiteral("y"));
    EXPECT_EQ(window.edit.text(), stored);
    // Backspace still works and takes the length to 299, and replacing a full selection with five
    // letters fits the limit.
    QTest::keyClick(&window.edit, Qt::Key_Backspace);
    EXPECT_EQ(window.edit.text().size(), 299);
    window.edit.selectAll();
    QTest::keyClicks(&window.edit, QStringLiteral("short"));
    EXPECT_EQ(window.edit.text(), QStringLiteral("short"));
}

// A letter typed into a stored value of an upper-case type is the only one that changes, and
// undo takes it back.
TEST(CustomEditTyping, UpperCaseTypesChangeOnlyTheTypedLettersAndKeepUndo)
{
    for (const CField::FieldType type :
         {CField::FieldTypeUpperCase, CField::FieldTypePhoneNumber}) {
        SCOPED_TRACE(type);
        EditWindow window;
        const CField field(1, 1, u"Value", type);
        window.edit.setText(QStringLiteral("abc"));
        window.edit.SetFieldType(&field);
        window.Enter();
        window.edit.end(false);
        QTest::keyClicks(&window.edit, QStringLiteral("d"));
        EXPECT_EQ(window.edit.text(), QStringLiteral("abcD"));
        window.edit.setCursorPosition(1);
        Type(window.edit, QStringLiteral("x"));
        EXPECT_EQ(window.edit.text(), QStringLiteral("aXbcD"));
        ASSERT_TRUE(window.edit.isUndoAvailable());
        // Two undo steps, one by key and one by call, take back both typed letters and leave the
        // stored lower-case "abc", which the type never rewrote.
        QTest::keyClick(&window.edit, Qt::Key_Z, Qt::ControlModifier);
        window.edit.undo();
        EXPECT_EQ(window.edit.text(), QStringLiteral("abc"));
    }
}

// Pasted text goes through the rules of typing: capitals for upper-case types, and cut to the
// room the limit leaves rather than refused whole. Undo takes a paste back.
enum class PasteRoute
{
    // Keys sends Ctrl+V, DeviceMenu calls the device paste command directly, and DesktopMenu picks
    // Paste from the real context menu.
    Keys,
    DeviceMenu,
    DesktopMenu,
};

// stored is the text before the paste, selectAll says whether all of it is selected (otherwise the
// cursor is at its end), clipboard is what is pasted, and result is the expected text.
struct PasteCase
{
    CField::FieldType type;
    const char* stored;
    bool selectAll;
    const char* clipboard;
    const char* result;
};

void Paste(CCustomEdit& edit, PasteRoute route)
{
    switch (route) {
    case PasteRoute::Keys:
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteRoute::DeviceMenu:
        edit.OnCommand(CCustomEdit::CommandPaste);
        break;
    // The edit's context menu is opened for real, and its paste entry is triggered from inside the
    // menu's loop.
    case PasteRoute::DesktopMenu: {
        bool pasted = false;
        WhenOpen([&pasted] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text().startsWith(QStringLiteral("&Paste"))) {
                    action->trigger();
                    pasted = true;
                }
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                edit.mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(&edit, &event);
        // Fails if the menu had no entry starting with "&Paste".
        EXPECT_TRUE(pasted);
        break;
    }
    }
}

TEST(CustomEditTyping, APasteIsFittedLikeTyping)
{
    // With the limit of 8, "ab" leaves room for six characters, so "cdefghijk" goes in as
    // "cdefgh". "1-800-" leaves two, so "flowers" gives "FL" in a phone field. Replacing a full
    // selection frees the whole room, and a text already at 8 takes nothing.
    const PasteCase cases[] = {
        {CField::FieldTypeDefault, "ab", false, "cdefghijk", "abcdefgh"},
        {CField::FieldTypeUpperCase, "ab", false, "cdefghijk", "abCDEFGH"},
        {CField::FieldTypePhoneNumber, "1-800-", false, "flowers", "1-800-FL"},
        {CField::FieldTypeDefault, "abcdefgh", true, "xyz", "xyz"},
        {CField::FieldTypeDefault, "abcdefgh", false, "z", "abcdefgh"},
    };
    for (const PasteRoute route :
         {PasteRoute::Keys, PasteRoute::DeviceMenu, PasteRoute::DesktopMenu}) {
        for (const PasteCase& paste : cases) {
            SCOPED_TRACE(testing::Message() << "route " << static_cast<int>(route) << ", "
                                            << paste.stored << " + " << paste.clipboard);
            // The desktop menu route runs as the desktop edition; the other two routes run as the
            // device.
            const ScopedEdition edition(route == PasteRoute::DesktopMenu ? Edition::Desktop
                                                                         : Edition::Device);
            EditWindow window;
            const CField field(1, 1, u"Value", paste.type);
            window.edit.setText(QString::fromLatin1(paste.stored));
            window.edit.SetFieldType(&field);
            window.edit.SetTypingLimit(8);
            window.Enter();
            if (paste.selectAll) {
                window.edit.selectAll();
            } else {
                window.edit.end(false);
            }
            QGuiApplication::clipboard()->setText(QString::fromLatin1(paste.clipboard));
            Paste(window.edit, route);
            EXPECT_EQ(window.edit.text(), QString::fromLatin1(paste.result));
            // One undo must take the whole fitted paste back to the stored text.
            window.edit.undo();
            EXPECT_EQ(window.edit.text(), QString::fromLatin1(paste.stored));
        }
    }
}

TEST(CustomEditDefaultText, AnOfferedWebPrefixLeavesNoValueUnlessItWasExtended)
{
    EditWindow window;
    const CField field(1, 1, u"Web Site", CField::FieldTypeWebAddress);
    window.edit.SetFieldType(&field);
    window.Enter();
    EXPECT_EQ(window.edit.text(), QStringLiteral("http://www."));
    EXPECT_EQ(window.edit.cursorPosition(), 11);
    EXPECT_FALSE(window.edit.hasSelectedText());
    window.Leave();
    // Leaving with the offer untouched clears it, so no value is stored.
    EXPECT_TRUE(window.edit.text().isEmpty());

    window.Enter();
    QTest::keyClicks(&window.edit, QStringLiteral("x.org"));
    window.Leave();
    // Once extended, the text is kept, and entering again shows it without a second prefix.
    EXPECT_EQ(window.edit.text(), QStringLiteral("http://www.x.org"));
    window.Enter();
    EXPECT_EQ(window.edit.text(), QStringLiteral("http://www.x.org"));
}

// Where the user puts the cursor in the untouched "http://www." offer before putting an address
// in: a click on the empty field to the left of the text (its left edge), a click inside
// "http", or the focus coming by the keyboard (the cursor after the offer).
enum class OfferCursor
{
    ClickLeftOfText,
    ClickInsideScheme,
    KeyboardFocus,
};

// How the address goes in: pasted with Ctrl+V, or typed key by key.
enum class AddressInput
{
    Pasted,
    Typed,
};

struct OfferCase
{
    // address is what is pasted or typed; stored is the text expected afterwards.
    AddressInput input;
    const char* address;
    const char* stored;
};

void PrintTo(const OfferCase& offer, std::ostream* out)
{
    *out << (offer.input == AddressInput::Pasted ? "pasted \"" : "typed \"") << offer.address
         << '"';
}

// An editable Web Address field in its window, as the card editor shows it.
class WebAddressWindow : public EditWindow
{
public:
    WebAddressWindow()
    {
        edit.SetEditMode(true);
        // The web address type is what makes the edit offer the prefix on entry.
        edit.SetFieldType(&m_field);
    }

private:
    // A member, so the field outlives every use of the edit, which is given only its address.
    const CField m_field{1, 1, u"Web Site", CField::FieldTypeWebAddress};
};

class OfferedWebPrefixTest
    : public testing::TestWithParam<std::tuple<Edition, OfferCursor, OfferCase>>
{
};

// The address goes in as the user meant it, never inside or after a second "www.", and one
// Ctrl+Z brings back the untouched offer, which leaves no value behind.
TEST_P(OfferedWebPrefixTest, AnAddressPutIntoTheOfferIsStoredAsMeantAndOneUndoTakesItBack)
{
    const auto [edition, cursor, offer] = GetParam();
    // The edition is set before the window exists and holds for the whole test.
    const ScopedEdition scopedEdition(edition);
    WebAddressWindow window;
    const QString offered = QStringLiteral("http://www.");
    switch (cursor) {
    case OfferCursor::ClickLeftOfText:
    case OfferCursor::ClickInsideScheme: {
        // Activating the window first lets the mouse click give the edit the focus.
        QApplication::setActiveWindow(&window.m_window);
        const int y = window.edit.height() / 2;
        int x = 1;
        if (cursor == OfferCursor::ClickInsideScheme) {
            // Where the offer, once shown, has "htt" before the point and "p" after it.
            window.edit.setText(offered);
            // The offer is put in only to measure. x steps right one pixel at a time until the
            // position under it is 3, just after "htt", or until it reaches the edit's width.
            while (x < window.edit.width() && window.edit.cursorPositionAt(QPoint(x, y)) < 3) {
                ++x;
            }
            // The field is emptied again, so the click itself is what brings the offer.
            window.edit.clear();
        }
        QTest::mouseClick(&window.edit, Qt::LeftButton, {}, QPoint(x, y));
        ASSERT_TRUE(window.edit.hasFocus());
        ASSERT_EQ(window.edit.text(), offered);
        ASSERT_LT(window.edit.cursorPosition(), 4) << "the click put the cursor inside the offer";
        break;
    }
    case OfferCursor::KeyboardFocus:
        window.Enter();
        // Focus that comes from the keyboard leaves the cursor after the offer, at 11.
        ASSERT_EQ(window.edit.cursorPosition(), offered.size());
        break;
    }
    if (cursor != OfferCursor::KeyboardFocus && offer.input == AddressInput::Typed) {
        // Typing goes where the cursor is: the user moves it to the end of the offer first.
        QTest::keyClick(&window.edit, Qt::Key_End);
    }
    const QString address = QString::fromLatin1(offer.address);
    if (offer.input == AddressInput::Pasted) {
        QGuiApplication::clipboard()->setText(address);
        QTest::keyClick(&window.edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(&window.edit, address);
    }
    EXPECT_EQ(window.edit.text(), QString::fromLatin1(offer.stored));
    EXPECT_EQ(window.edit.cursorPosition(), window.edit.text().size());

    // One Ctrl+Z gives back exactly the offer, with the cursor at its end, whatever was pasted or
    // typed.
    QTest::keyClick(&window.edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.edit.text(), offered);
    EXPECT_EQ(window.edit.cursorPosition(), offered.size());
    EXPECT_FALSE(window.edit.hasSelectedText());
    window.Leave();
    EXPECT_TRUE(window.edit.text().isEmpty());
}

// Two editions, three cursor placements and six addresses give 36 instances.
INSTANTIATE_TEST_SUITE_P(
    EditionsCursorsAndAddresses, OfferedWebPrefixTest,
    testing::Combine(
        testing::Values(Edition::Desktop, Edition::Device),
        testing::Values(OfferCursor::ClickLeftOfText, OfferCursor::ClickInsideScheme,
                        OfferCursor::KeyboardFocus),
        testing::Values(
            OfferCase{AddressInput::Pasted, "https://example.org/clicked",
                      "https://example.org/clicked"},
            OfferCase{AddressInput::Pasted, "example.org", "http://www.example.org"},
            OfferCase{AddressInput::Pasted, "www.example.org", "http://www.example.org"},
            OfferCase{AddressInput::Pasted, "WWW.example.org/x\n", "http://www.example.org/x"},
            OfferCase{AddressInput::Typed, "https://example.org", "https://example.org"},
            OfferCase{AddressInput::Typed, "www.example.org", "http://www.example.org"})));

// The fourth key of a typed "www." after the offer drops it at once, and one undo takes the
// key back with what it dropped.
TEST(CustomEditDefaultText, ATypedWwwAfterTheOfferIsDroppedAtItsFourthKey)
{
    WebAddressWindow window;
    window.Enter();
    QTest::keyClicks(&window.edit, QStringLiteral("www"));
    // After three w's, the text still holds them after the offer.
    EXPECT_EQ(window.edit.text(), QStringLiteral("http://www.www"));
    QTest::keyClicks(&window.edit, QStringLiteral("."));
    EXPECT_EQ(window.edit.text(), QStringLiteral("http://www."));
    EXPECT_EQ(window.edit.cursorPosition(), 11);

    // An address of the user's after the offer is theirs to undo as typing.
    QTest::keyClicks(&window.edit, QStringLiteral("x.org"));
    EXPECT_EQ(window.edit.text(), QStringLiteral("http://www.x.org"));
    QTest::keyClick(&window.edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.edit.text(), QStringLiteral("http://www."));
    EXPECT_FALSE(window.edit.isUndoAvailable());
}

// An address pasted after text the user typed after the offer is no paste into the offer: it
// goes where the cursor is.
TEST(CustomEditDefaultText, APasteAfterTheUsersOwnTextGoesWhereTheCursorIs)
{
    WebAddressWindow window;
    window.Enter();
    QTest::keyClicks(&window.edit, QStringLiteral("example"));
    QGuiApplication::clipboard()->setText(QStringLiteral(".org/www.path"));
    QTest::keyClick(&window.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.edit.text(), QStringLiteral("http://www.example.org/www.path"));
}

TEST(CustomEditDefaultText, ACurrencyFieldOffersTheLocalesPrefix)
{
    EditWindow window;
    const CField field(1, 1, u"Fee", CField::FieldTypeCurrency);
    window.edit.SetFieldType(&field);
    // The expected text is whatever GetDefaultFieldText gives for currency, so the test holds for
    // any locale.
    EXPECT_EQ(window.edit.GetDefaultText(), GetDefaultFieldText(CField::FieldTypeCurrency));
    window.Enter();
    EXPECT_EQ(window.edit.text(), GetDefaultFieldText(CField::FieldTypeCurrency));
    window.Leave();
    EXPECT_TRUE(window.edit.text().isEmpty());
}

TEST(CustomEditLeaving, AReadOnlyValueAndAMenuOverTheFieldLeaveTheTextAlone)
{
    EditWindow window;
    const CField phone(1, 1, u"Phone", CField::FieldTypePhoneNumber);
    window.edit.SetFieldType(&phone);
    window.edit.setText(QStringLiteral("555.123.4567"));
    window.edit.setReadOnly(true);
    window.Enter();
    window.Leave();
    // A read-only phone value is not reformatted to "(555) 123-4567" on leaving, unlike the
    // editable case in InputTest.
    EXPECT_EQ(window.edit.text(), QStringLiteral("555.123.4567"));

    window.edit.setReadOnly(false);
    window.Enter();
    // A focus-out with the popup reason, as a menu over the field sends, does not count as leaving
    // and changes nothing.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(&window.edit, &popup);
    EXPECT_EQ(window.edit.text(), QStringLiteral("555.123.4567"));
}

TEST(CustomEditMask, PasswordsStartMaskedAsStarsAndToggle)
{
    // This edit is never shown: the mask follows from the type alone.
    CCustomEdit edit;
    const CField password(1, 1, u"PIN", CField::FieldTypePassword);
    edit.SetFieldType(&password);
    EXPECT_TRUE(edit.IsMasked());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    // The masking character comes from the edit's style hint and must be a star.
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit), u'*');
    edit.ToggleMask();
    EXPECT_FALSE(edit.IsMasked());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);

    CCustomEdit plain;
    const CField name(2, 2, u"Name", CField::FieldTypeDefault);
    plain.SetFieldType(&name);
    // Toggling the mask of a plain field keeps it in normal echo.
    plain.ToggleMask();
    EXPECT_EQ(plain.echoMode(), QLineEdit::Normal);
}

TEST(CustomEditMask, PasswordsStartShownWhenTheSettingUnmasksThem)
{
    TemporaryRegistry registry;
    CAppSettings settings(Edition::Desktop);
    // With AutoUnmaskPasswords on and installed for the test, a password field starts in normal
    // echo.
    settings.AutoUnmaskPasswords = true;
    ScopedAppSettings installed(settings);
    CCustomEdit edit;
    const CField password(1, 1, u"PIN", CField::FieldTypePassword);
    edit.SetFieldType(&password);
    EXPECT_FALSE(edit.IsMasked());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
}

class LinkClickTest : public testing::TestWithParam<Edition>
{
protected:
    // m_opener is declared before m_installed, so it is built before it is installed as the
    // UrlOpener. Because members are destroyed in reverse order, it is also uninstalled before it
    // is destroyed.
    LinkClickTest() : m_installed(m_opener) {}

    // A read-only view-mode edit of the field type holding the value.
    void ShowValue(CField::FieldType type, const QString& value)
    {
        // Kept in the fixture rather than on the stack of ShowValue, so the field is still alive
        // when later clicks reach the edit; each new call replaces the previous field.
        m_field = std::make_unique<CField>(1, 1, u"Link", type);
        ShowReadOnly(m_window.edit, *m_field, value);
    }

    void ClickAt(int x) { QTest::mouseClick(&m_window.edit, Qt::LeftButton, {}, QPoint(x, 3)); }

    // (4, 3) lies on the start of a short value, and a point 2 pixels from the right edge lies
    // past its end.
    QPoint OnText() const { return QPoint(4, 3); }
    QPoint PastText() const { return QPoint(m_window.edit.width() - 2, 3); }

    // Built first, from the test parameter, so the edition is in force before the window and its
    // edits are made.
    ScopedEdition m_edition{GetParam()};
    RecordingUrlOpener m_opener;
    ScopedService<UrlOpener> m_installed;
    EditWindow m_window;
    std::unique_ptr<CField> m_field;
};

TEST_P(LinkClickTest, AClickOnTheTextOfALinkOpensIt)
{
    ShowValue(CField::FieldTypeWebAddress, QStringLiteral("www.example.com"));
    EXPECT_TRUE(m_window.edit.IsPointOnText(OnText()));
    EXPECT_FALSE(m_window.edit.IsPointOnText(PastText()));
    ClickAt(PastText().x());
    EXPECT_TRUE(m_opener.opened().isEmpty());
    ClickAt(OnText().x());
    ASSERT_EQ(m_opener.opened().size(), 1);
    EXPECT_EQ(m_opener.opened().at(0), QUrl(QStringLiteral("http://www.example.com")));

    ShowValue(CField::FieldTypeEmailAddress, QStringLiteral("jo@example.com"));
    ClickAt(OnText().x());
    ASSERT_EQ(m_opener.opened().size(), 2);
    // An email value opens as a mailto: URL.
    EXPECT_EQ(m_opener.opened().at(1).toString(), QStringLiteral("mailto:jo@example.com"));
}

TEST_P(LinkClickTest, EditModeEmptyValuesAndPlainTypesOpenNothing)
{
    // Calling OpenLink directly opens nothing for an empty web value, for a plain-type value, or
    // for a web value in edit mode.
    ShowValue(CField::FieldTypeWebAddress, QString());
    m_window.edit.OpenLink();
    ShowValue(CField::FieldTypeDefault, QStringLiteral("www.example.com"));
    m_window.edit.OpenLink();
    ShowValue(CField::FieldTypeWebAddress, QStringLiteral("www.example.com"));
    m_window.edit.SetEditMode(true);
    m_window.edit.OpenLink();
    EXPECT_TRUE(m_opener.opened().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Editions, LinkClickTest,
                         testing::Values(Edition::Device, Edition::Desktop));

TEST(DeviceLinks, ATapOnAPhoneNumberOffersToDialIt)
{
    DeviceTestScreen screen(96);
    RecordingUrlOpener opener;
    ScopedService<UrlOpener> installedOpener(opener);
    platform::ScriptedUiPrompts prompts;
    ScopedService<platform::UiPrompts> installedPrompts(prompts);
    // The scripted prompt answers Yes, so the dial question leads to opening a tel: URL.
    prompts.answerMessage(platform::PromptAnswer::Yes);

    EditWindow window;
    const CField phone(1, 1, u"Phone", CField::FieldTypePhoneNumber);
    ShowReadOnly(window.edit, phone, QStringLiteral("555-1234"));
    QTest::mouseClick(&window.edit, Qt::LeftButton, {}, QPoint(4, 3));

    // Exactly one prompt is expected, with text naming the number, and exactly one opened URL.
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].text, QStringLiteral("Dial 555-1234?"));
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(opener.opened().at(0).toString(), QStringLiteral("tel:555-1234"));
}

// Sends a bare move with no button held, which is enough for the edit to update its cursor shape.
void MoveMouse(QWidget& widget, const QPoint& point)
{
    QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

TEST(DesktopLinks, PhoneNumbersArePlainTextAndOnlyLinkTextShowsTheHand)
{
    ScopedEdition desktop(Edition::Desktop);
    RecordingUrlOpener opener;
    ScopedService<UrlOpener> installedOpener(opener);
    EditWindow window;

    const CField phone(1, 1, u"Phone", CField::FieldTypePhoneNumber);
    ShowReadOnly(window.edit, phone, QStringLiteral("555-1234"));
    // On the desktop, a phone number neither opens anything when clicked nor shows a hand cursor.
    QTest::mouseClick(&window.edit, Qt::LeftButton, {}, QPoint(4, 3));
    MoveMouse(window.edit, QPoint(4, 3));
    EXPECT_TRUE(opener.opened().isEmpty());
    EXPECT_EQ(window.edit.cursor().shape(), Qt::ArrowCursor);

    const CField web(2, 2, u"Web", CField::FieldTypeWebAddress);
    // The second edit shows a web value, so both types are checked in one window.
    ShowReadOnly(window.other, web, QStringLiteral("www.example.com"));
    MoveMouse(window.other, QPoint(4, 3));
    EXPECT_EQ(window.other.cursor().shape(), Qt::PointingHandCursor);
    MoveMouse(window.other, QPoint(window.other.width() - 2, 3));
    EXPECT_EQ(window.other.cursor().shape(), Qt::ArrowCursor);
}

TEST(DeviceEditMenu, GreysWhatTheEditCannotDo)
{
    DeviceTestScreen screen(96);
    EditWindow window;
    window.edit.setText(QStringLiteral("value"));
    window.edit.setReadOnly(true);

    // A read-only edit greys Undo, Cut, Copy, Paste and Clear; only Select All and Zoom Field stay
    // enabled, and separators read as enabled.
    const std::vector<MenuEntry> readOnly = OpenEditMenu(window.edit);
    const std::vector<MenuEntry> expected = {
        {QStringLiteral("Undo"), false},  {QStringLiteral("-"), true},
        {QStringLiteral("Cut"), false},   {QStringLiteral("Copy"), false},
        {QStringLiteral("Paste"), false}, {QStringLiteral("Clear"), false},
        {QStringLiteral("-"), true},      {QStringLiteral("Select All"), true},
        {QStringLiteral("-"), true},      {QStringLiteral("Zoom Field"), true}};
    EXPECT_EQ(readOnly, expected);

    window.edit.setReadOnly(false);
    window.edit.clear();
    window.Enter();
    // Typing "ab" and selecting it gives the edit something to undo, cut, copy and clear.
    QTest::keyClicks(&window.edit, QStringLiteral("ab"));
    window.edit.selectAll();
    const std::vector<MenuEntry> editable = OpenEditMenu(window.edit);
    for (const char* item : {"Undo", "Cut", "Copy", "Paste", "Clear", "Select All", "Zoom Field"}) {
        EXPECT_TRUE(Enabled(editable, item)) << item;
    }
    window.edit.clear();
    // An empty edit greys Select All.
    EXPECT_FALSE(Enabled(OpenEditMenu(window.edit), "Select All"));
}

TEST(DeviceEditMenu, AMaskedPasswordCannotBeCopiedUntilItIsShown)
{
    DeviceTestScreen screen(96);
    EditWindow window;
    const CField password(1, 1, u"PIN", CField::FieldTypePassword);
    ShowReadOnly(window.edit, password, QStringLiteral("1234"));
    window.edit.selectAll();

    // A masked read-only password greys Copy, Cut and Paste even with all of it selected.
    const std::vector<MenuEntry> masked = OpenEditMenu(window.edit);
    EXPECT_FALSE(Enabled(masked, "Copy"));
    EXPECT_FALSE(Enabled(masked, "Cut"));
    EXPECT_FALSE(Enabled(masked, "Paste"));

    // Once the password is shown, Copy follows the selection alone.
    window.edit.ToggleMask();
    window.edit.selectAll();
    EXPECT_TRUE(Enabled(OpenEditMenu(window.edit), "Copy"));
    window.edit.deselect();
    EXPECT_FALSE(Enabled(OpenEditMenu(window.edit), "Copy"));
}

TEST(DeviceEditMenu, CommandsActOnTheEdit)
{
    DeviceTestScreen screen(96);
    EditWindow window;
    window.Enter();
    QTest::keyClicks(&window.edit, QStringLiteral("hello"));
    window.edit.OnCommand(CCustomEdit::CommandSelectAll);
    EXPECT_EQ(window.edit.selectedText(), QStringLiteral("hello"));
    // setSelection(0, 2) selects "he", so Clear leaves "llo", and Undo brings "hello" back.
    window.edit.setSelection(0, 2);
    window.edit.OnCommand(CCustomEdit::CommandClear);
    EXPECT_EQ(window.edit.text(), QStringLiteral("llo"));
    window.edit.OnCommand(CCustomEdit::CommandUndo);
    EXPECT_EQ(window.edit.text(), QStringLiteral("hello"));
    // A read-only edit ignores Clear, even with all of its text selected.
    window.edit.setReadOnly(true);
    window.edit.OnCommand(CCustomEdit::CommandSelectAll);
    window.edit.OnCommand(CCustomEdit::CommandClear);
    EXPECT_EQ(window.edit.text(), QStringLiteral("hello"));
}

TEST(DeviceZoomField, AReadOnlyValueIsShownReadOnlyAndNeverChanged)
{
    DeviceTestScreen screen(96);
    EditWindow window;
    window.edit.setText(QStringLiteral("long value"));
    window.edit.setReadOnly(true);
    // Read inside the dialog, because the dialog is gone once ZoomField returns.
    bool seenReadOnly = false;
    WhenOpen([&seenReadOnly] {
        auto* dialog = qobject_cast<CDlgZoomEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zoom"));
        auto* text = FindControl<CNotesEdit>(dialog, DlgZoomEditControl::Edit);
        ASSERT_NE(text, nullptr);
        seenReadOnly = text->isReadOnly();
        EXPECT_EQ(text->toPlainText(), QStringLiteral("long value"));
        dialog->accept();
    });
    // ZoomField blocks until the queued action accepts the dialog.
    window.edit.ZoomField();
    EXPECT_TRUE(seenReadOnly);
    EXPECT_EQ(window.edit.text(), QStringLiteral("long value"));
    // After the dialog closes, the focus is back on the edit.
    EXPECT_EQ(window.m_window.focusWidget(), &window.edit);
}

TEST(DeviceZoomField, DoneGivesAnEditableEditTheDialogsTextAndCancelDoesNot)
{
    DeviceTestScreen screen(96);
    EditWindow window;
    window.edit.setText(QStringLiteral("old"));
    for (const bool done : {false, true}) {
        // The action is queued again on each pass, because a single-shot timer runs only once. The
        // first pass cancels and the second confirms.
        WhenOpen([done] {
            auto* dialog = qobject_cast<CDlgZoomEdit*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* text = FindControl<CNotesEdit>(dialog, DlgZoomEditControl::Edit);
            EXPECT_FALSE(text->isReadOnly());
            text->setPlainText(QStringLiteral("new text"));
            done ? dialog->accept() : dialog->reject();
        });
        window.edit.ZoomField();
    }
    EXPECT_EQ(window.edit.text(), QStringLiteral("new text"));
    // The text taken from Done comes back selected in full.
    EXPECT_EQ(window.edit.selectedText(), QStringLiteral("new text"));
}

TEST(DesktopCopyButton, AWantedButtonIsMadeBesideTheEditAndDiesWithIt)
{
    ScopedEdition desktop(Edition::Desktop);
    RecordingEditionHooks hooks;
    // The factory makes the button a child of the edit's parent, so it is a sibling of the edit;
    // the hooks record each call by name.
    hooks.copyButtonFactory = [](QWidget& edit) { return new QWidget(edit.parentWidget()); };
    ScopedEditionHooks installed(hooks);
    QWidget host;

    // Made on the heap because the test deletes it to see the button go with it.
    auto* edit = new CCustomEdit;
    // Create gives the edit its parent and its id, and the id becomes the object name "id4001"
    // that also appears in the recorded hook calls.
    edit->Create(&host, 4001);
    edit->SetBackColor(QColor(0x11, 0x22, 0x33));
    edit->setGeometry(5, 20, 100, 17);
    ASSERT_NE(edit->GetCopyButton(), nullptr);
    EXPECT_EQ(edit->objectName(), QStringLiteral("id4001"));
    // The colour (0x11, 0x22, 0x33) is passed on to the button as #112233.
    EXPECT_EQ(hooks.calls, (QStringList{QStringLiteral("CreateCopyButton(id4001)"),
                                        QStringLiteral("SetCopyButtonBackColor(#112233)")}));
    host.show();
    // Once shown, the 24 by 24 button sits at the edit's top of 20 and at x 106, just right of the
    // edit, which starts at 5 and is 100 pixels wide.
    EXPECT_EQ(edit->GetCopyButton()->geometry(), QRect(106, 20, 24, 24));

    // A QPointer turns null when its widget is destroyed, so it shows the button went with the
    // edit.
    const QPointer<QWidget> button = edit->GetCopyButton();
    delete edit;
    EXPECT_TRUE(button.isNull());
}

TEST(DesktopCopyButton, NoneUnlessWantedAndNoneOnThePocketPc)
{
    RecordingEditionHooks hooks;
    hooks.copyButtonFactory = [](QWidget& edit) { return new QWidget(edit.parentWidget()); };
    ScopedEditionHooks installed(hooks);
    QWidget host;
    {
        ScopedEdition desktop(Edition::Desktop);
        CCustomEdit edit;
        // Set before Create, the call that made the button in the previous test.
        edit.SetCopyButtonWanted(false);
        edit.Create(&host, 4000);
        EXPECT_EQ(edit.GetCopyButton(), nullptr);
    }
    {
        // Without any SetCopyButtonWanted call, the device edition still makes no button.
        DeviceTestScreen screen(96);
        CCustomEdit edit;
        edit.Create(&host, 4000);
        EXPECT_EQ(edit.GetCopyButton(), nullptr);
    }
    // Neither edit reaches the hooks at all.
    EXPECT_TRUE(hooks.calls.isEmpty());
}

TEST(NotesEdit, TabMovesTheFocusOnAndGainingItSelectsNothing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* notes = new CNotesEdit;
    auto* next = new CCustomEdit;
    layout->addWidget(notes);
    layout->addWidget(next);
    notes->setPlainText(QStringLiteral("first line\nsecond line"));
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus arriving by Tab selects none of the notes text.
    notes->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(notes->textCursor().hasSelection());
    // Tab moves the focus on to the next edit instead of being typed into the notes.
    QTest::keyClick(notes, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("first line\nsecond line"));
}

} // namespace
