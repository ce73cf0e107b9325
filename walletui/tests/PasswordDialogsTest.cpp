/*
 * Checks the text and PIN password dialogs in both editions by driving real Qt widgets and reading
 * their controls back by id through FindControl. Each parameterised fixture first builds fixed
 * screen metrics, then the edition and app settings, and only then the dialogs, because members
 * are constructed in declaration order. The helpers at the top build a dialog of either kind
 * through its shared base class, find its Done command in either form, and send clicks or a double
 * tap to a key. Later tests check the pure layout functions PinPadLayoutForScreen and
 * DialogUnitsToPixels against fixed numbers, then the pin pad key's font, corners and colours.
 */
#include "DeviceTestScreen.h"
#include "platform/ScreenMetrics.h"
#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogUnits.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPassword2.h"
#include "walletui/FittingLabels.h"
#include "walletui/PinPadButton.h"
#include "walletui/PinPadLayout.h"
#include "walletui/testing/TestWalletFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

enum class Kind
{
    Text,
    Pin
};

// Returns the dialog through its CPasswordDialog base so that one test body can drive either
// class. Any Kind other than Text yields the PIN dialog.
std::unique_ptr<CPasswordDialog> MakeDialog(Kind kind)
{
    if (kind == Kind::Text) {
        return std::make_unique<CDlgPassword1>();
    }
    return std::make_unique<CDlgPassword2>();
}

QLineEdit* Edit(const QDialog& dialog)
{
    // FindControl returns nullptr for an id the dialog lacks, as the checks below rely on. Callers
    // dereference this result directly, so both dialog kinds must have the password edit.
    return FindControl<QLineEdit>(&dialog, PasswordDialogControl::Password);
}

// The Done soft key on the device, the OK button on the desktop.
bool DoneEnabled(const QDialog& dialog)
{
    // The IDOK push button is tried first, and the command bar is used only when that button is
    // absent. The result is false when neither exists.
    if (auto* ok = FindControl<QPushButton>(&dialog, IDOK)) {
        return ok->isEnabled();
    }
    auto* bar = dialog.findChild<CCustomCommandBar*>();
    return bar != nullptr && bar->CommandAction(IDOK)->isEnabled();
}

void PressKey(const QDialog& dialog, int digit)
{
    // DigitKey maps a digit 0 to 9 to the control id of its key.
    QTest::mouseClick(FindControl(&dialog, DlgPassword2Control::DigitKey(digit)), Qt::LeftButton);
}

// A quick second tap: the events a double click delivers.
void DoubleTap(QWidget* key)
{
    // The local and global positions are taken from the same centre point so that both coordinates
    // in each event agree.
    const QPointF centre = QRectF(key->rect()).center();
    const QPointF global = key->mapToGlobal(centre);
    // Press, release, press, double click, release is the order Qt delivers for a double click.
    // The test using this expects two digits, so the double click event must count as a second
    // tap.
    for (const QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
          QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // Press and double click events report the left button as held, and releases report none,
        // as a real mouse does.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, centre, global, Qt::LeftButton, held, Qt::NoModifier);
        // sendEvent delivers synchronously, so the edit can be checked right afterwards without
        // running the event loop.
        QApplication::sendEvent(key, &event);
    }
}

struct DialogCase
{
    Edition edition;
    Kind kind;
};

// Produces names such as "DeviceText" or "DesktopPin". gtest needs alphanumeric parameter names.
std::string CaseName(const testing::TestParamInfo<DialogCase>& info)
{
    return std::string(info.param.edition == Edition::Device ? "Device" : "Desktop") +
           (info.param.kind == Kind::Text ? "Text" : "Pin");
}

class PasswordDialogTest : public testing::TestWithParam<DialogCase>
{
protected:
    // Only edition appears in the initialiser list, but it is still built after metrics and
    // installedMetrics, in declaration order.
    PasswordDialogTest() : edition(GetParam().edition) {}

    // The prompt and path are set before show, so the labels already hold them when the test
    // looks. The caller owns the returned dialog.
    std::unique_ptr<CPasswordDialog> Shown()
    {
        auto dialog = MakeDialog(GetParam().kind);
        dialog->SetPrompt(QStringLiteral("Enter it:"));
        dialog->SetWalletPath(QStringLiteral("/home/me/My Wallet.vk2"));
        dialog->show();
        return dialog;
    }

    bool IsDevice() const { return GetParam().edition == Edition::Device; }

    platform::FixedScreenMetrics metrics{96, 96, 16};
    // Constructed from metrics, so it must be declared after metrics and is destroyed before it.
    platform::ScopedService<platform::ScreenMetrics> installedMetrics{metrics};
    ScopedEdition edition;
    CAppSettings settings{GetParam().edition};
    ScopedAppSettings installedSettings{settings};
};

INSTANTIATE_TEST_SUITE_P(Dialogs, PasswordDialogTest,
                         testing::Values(DialogCase{Edition::Device, Kind::Text},
                                         DialogCase{Edition::Device, Kind::Pin},
                                         DialogCase{Edition::Desktop, Kind::Text},
                                         DialogCase{Edition::Desktop, Kind::Pin}),
                         CaseName);

// Done, Clear and, on the desktop, Remember start disabled, become enabled after one typed
// character, and are disabled again once Clear empties the edit.
TEST_P(PasswordDialogTest, CommandsAreEnabledOnlyWhileAPasswordIsTyped)
{
    const auto dialog = Shown();
    auto* clear = FindControl<QAbstractButton>(dialog.get(), PasswordDialogControl::Clear);
    auto* remember = FindControl<QCheckBox>(dialog.get(), PasswordDialogControl::DesktopRemember);
    ASSERT_NE(clear, nullptr);
    // The Remember check box exists exactly when the edition is not Device.
    ASSERT_EQ(remember != nullptr, !IsDevice());
    const auto expectEnabled = [&](bool enabled) {
        EXPECT_EQ(DoneEnabled(*dialog), enabled);
        EXPECT_EQ(clear->isEnabled(), enabled);
        if (remember != nullptr) {
            EXPECT_EQ(remember->isEnabled(), enabled);
        }
    };

    expectEnabled(false);
    QTest::keyClicks(Edit(*dialog), QStringLiteral("7"));
    expectEnabled(true);
    clear->click();
    EXPECT_EQ(Edit(*dialog)->text(), QString());
    expectEnabled(false);
}

TEST_P(PasswordDialogTest, ShowsThePromptAndTheWalletPath)
{
    const auto dialog = Shown();
    EXPECT_EQ(FindControl<QLabel>(dialog.get(), PasswordDialogControl::Prompt)->text(),
              QStringLiteral("Enter it:"));
    // Unlike the other ids, this one comes from a call. The check below requires that each edition
    // lacks the path control of the other edition.
    const int pathId = PasswordDialogControl::WalletPath();
    EXPECT_EQ(FindControl<QLabel>(dialog.get(), pathId)->text(),
              QStringLiteral("/home/me/My Wallet.vk2"));
    EXPECT_EQ(FindControl(dialog.get(), IsDevice() ? PasswordDialogControl::DesktopWalletPath
                                                   : PasswordDialogControl::DeviceWalletPath),
              nullptr);
    EXPECT_EQ(Edit(*dialog)->echoMode(), QLineEdit::Password);
    // Both kinds cap the password at 30 characters and hide it as typed.
    EXPECT_EQ(Edit(*dialog)->maxLength(), 30);
}

TEST_P(PasswordDialogTest, EveryRunStartsFromTheMembers)
{
    const auto dialog = Shown();
    QTest::keyClicks(Edit(*dialog), QStringLiteral("42"));
    dialog->accept();
    EXPECT_EQ(dialog->Password(), QStringLiteral("42"));
    // After accepting "42", clearing the stored password and showing again must reset the edit and
    // disable Done. Showing reloads the controls from the dialog's members rather than keeping the
    // old widget text.
    dialog->SetPassword(QString());
    dialog->show();
    EXPECT_EQ(Edit(*dialog)->text(), QString());
    EXPECT_FALSE(DoneEnabled(*dialog));
}

// Shrunk to its smallest size, a desktop password dialog still shows its whole prompt, and a
// long wallet path loses characters in its middle instead of being clipped.
class DesktopDialogTextsTest : public testing::TestWithParam<Kind>
{
protected:
    platform::FixedScreenMetrics metrics{96, 96, 16};
    platform::ScopedService<platform::ScreenMetrics> installedMetrics{metrics};
    ScopedEdition edition{Edition::Desktop};
    CAppSettings settings{Edition::Desktop};
    ScopedAppSettings installedSettings{settings};
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DesktopDialogTextsTest, testing::Values(Kind::Text, Kind::Pin),
                         [](const testing::TestParamInfo<Kind>& test) {
                             return std::string(test.param == Kind::Text ? "Text" : "Pin");
                         });

TEST_P(DesktopDialogTextsTest, FitTheDialogAtItsSmallestSize)
{
    // Thirteen folders, "/home/someone" plus "/Documents of the year 2001" to "2012", make the
    // path far wider than any small dialog.
    QString longPath = QStringLiteral("/home/someone");
    for (int folder = 1; folder <= 12; ++folder) {
        longPath += QStringLiteral("/Documents of the year %1").arg(2000 + folder);
    }
    longPath += QStringLiteral("/Family Wallet.vk2");
    const QString prompts[] = {
        QStringLiteral("Enter the password to access this wallet:"),
        QStringLiteral("Enter the new password you wish to set for this wallet:")};
    for (const QString& prompt : prompts) {
        // Tags any failure with the prompt being tried. Each prompt gets a fresh dialog.
        SCOPED_TRACE(prompt.toStdString());
        const auto dialog = MakeDialog(GetParam());
        dialog->SetPrompt(prompt);
        dialog->SetWalletPath(longPath);
        dialog->show();
        // Qt clamps a resize to the minimum size. processEvents lets the layout settle, and the
        // assertion confirms the dialog really is at its minimum.
        dialog->resize(1, 1);
        QApplication::processEvents();
        ASSERT_EQ(dialog->size(), dialog->minimumSize());

        auto* promptLabel = FindControl<QLabel>(dialog.get(), PasswordDialogControl::Prompt);
        EXPECT_TRUE(dialog->rect().contains(promptLabel->geometry()));
        // A height of at least heightForWidth means the wrapped prompt is not cut off at the
        // bottom.
        EXPECT_GE(promptLabel->height(), promptLabel->heightForWidth(promptLabel->width()));
        EXPECT_EQ(promptLabel->text(), prompt);

        auto* pathLabel =
            FindControl<CPathLabel>(dialog.get(), PasswordDialogControl::DesktopWalletPath);
        ASSERT_NE(pathLabel, nullptr);
        EXPECT_TRUE(dialog->rect().contains(pathLabel->geometry()));
        // The path label must be at least one text line tall.
        EXPECT_GE(pathLabel->contentsRect().height(), pathLabel->fontMetrics().height());
        EXPECT_GE(pathLabel->geometry().top(), promptLabel->geometry().bottom());
        // text() and the tool tip keep the full path, while DisplayedText is the shortened form.
        // Together the checks below require that form to fit the width and keep the "/home/" start
        // and the ".vk2" end.
        EXPECT_EQ(pathLabel->text(), longPath);
        EXPECT_EQ(pathLabel->toolTip(), longPath);
        const QString shown = pathLabel->DisplayedText();
        EXPECT_LE(pathLabel->fontMetrics().horizontalAdvance(shown),
                  pathLabel->contentsRect().width());
        EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral(".vk2"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    }
}

// Auto-accept: the typed text is tried on the wallet only with a data layer and the setting.

struct AutoAcceptCase
{
    // Copied into the settings' AutoAcceptPassword by the fixture constructor.
    bool settingOn;
    // Whether the test passes the wallet's data layer or nullptr to SetDataLayer.
    bool layerGiven;
    // The expected outcome. The instantiation below lists it as true only when both of the other
    // fields are true.
    bool closesByItself;
};

class AutoAcceptTest : public testing::TestWithParam<std::tuple<DialogCase, AutoAcceptCase>>
{
protected:
    AutoAcceptTest() : edition(std::get<0>(GetParam()).edition)
    {
        // Set in the constructor body, after settings has been constructed and before any test
        // makes a dialog.
        settings.AutoAcceptPassword = std::get<1>(GetParam()).settingOn;
    }

    platform::FixedScreenMetrics metrics{96, 96, 16};
    platform::ScopedService<platform::ScreenMetrics> installedMetrics{metrics};
    ScopedEdition edition;
    CAppSettings settings{std::get<0>(GetParam()).edition};
    ScopedAppSettings installedSettings{settings};
    // Supplies the data layer. The text case expects the wallet's existing password to accept
    // "secret".
    TestWalletFile wallet;
};

TEST_P(AutoAcceptTest, TheRightPasswordClosesTheDialogAtItsLastCharacter)
{
    const auto& [dialogCase, acceptCase] = GetParam();
    const bool pin = dialogCase.kind == Kind::Pin;
    if (pin) {
        // Only the PIN case gives the wallet a numeric password, "2580". A return of 1 is taken as
        // success.
        ASSERT_EQ(wallet.layer.SetPassword(CDataLayer::PasswordNumeric, u"2580"), 1);
    }
    const auto dialog = MakeDialog(dialogCase.kind);
    dialog->SetDataLayer(acceptCase.layerGiven ? &wallet.layer : nullptr);
    dialog->show();

    // All but the last character are entered first, and the dialog must stay open on that prefix,
    // so acceptance is tried on the full text and not early.
    if (pin) {
        for (const int digit : {2, 5, 8}) {
            PressKey(*dialog, digit);
        }
    } else {
        QTest::keyClicks(Edit(*dialog), QStringLiteral("secre"));
    }
    EXPECT_TRUE(dialog->isVisible());
    if (pin) {
        PressKey(*dialog, 0);
    } else {
        QTest::keyClicks(Edit(*dialog), QStringLiteral("t"));
    }

    // Expects the dialog to close by itself only in the row with the setting on and a layer given.
    // Without either one, it stays open.
    EXPECT_EQ(!dialog->isVisible(), acceptCase.closesByItself);
    if (acceptCase.closesByItself) {
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->Password(), pin ? QStringLiteral("2580") : QStringLiteral("secret"));
    }
}

TEST_P(AutoAcceptTest, AWrongPasswordLeavesTheDialogOpen)
{
    const auto dialog = MakeDialog(std::get<0>(GetParam()).kind);
    dialog->SetDataLayer(&wallet.layer);
    dialog->show();
    // "1234" is all digits, so the PIN edit takes it as well. A wrong password must not close the
    // dialog even with a layer given.
    QTest::keyClicks(Edit(*dialog), QStringLiteral("1234"));
    EXPECT_TRUE(dialog->isVisible());
}

// Combine gives 4 dialog cases times 3 accept cases, 12 runs, numbered by gtest because no name
// generator is given.
INSTANTIATE_TEST_SUITE_P(Dialogs, AutoAcceptTest,
                         testing::Combine(testing::Values(DialogCase{Edition::Device, Kind::Text},
                                                          DialogCase{Edition::Device, Kind::Pin},
                                                          DialogCase{Edition::Desktop, Kind::Text},
                                                          DialogCase{Edition::Desktop, Kind::Pin}),
                                          testing::Values(AutoAcceptCase{true, true, true},
                                                          AutoAcceptCase{false, true, false},
                                                          AutoAcceptCase{true, false, false})));

// The keypad.

class PinPadTest : public testing::TestWithParam<Edition>
{
protected:
    PinPadTest() : edition(GetParam()) {}

    platform::FixedScreenMetrics metrics{96, 96, 16};
    platform::ScopedService<platform::ScreenMetrics> installedMetrics{metrics};
    ScopedEdition edition;
    // Declared after edition, so the dialog is built in the parameter's edition. This fixture
    // installs no app settings.
    CDlgPassword2 dialog;
};

INSTANTIATE_TEST_SUITE_P(Editions, PinPadTest, testing::Values(Edition::Device, Edition::Desktop));

TEST_P(PinPadTest, KeysAddTheirDigitAtTheEnd)
{
    dialog.show();
    for (const int digit : {1, 0, 9, 3}) {
        PressKey(dialog, digit);
    }
    // With the cursor at the start, the 7 still lands at the end: "10937", not "71093". Focus
    // stays on the edit.
    Edit(dialog)->setCursorPosition(0);
    PressKey(dialog, 7);
    EXPECT_EQ(Edit(dialog)->text(), QStringLiteral("10937"));
    EXPECT_EQ(dialog.focusWidget(), Edit(dialog));
}

TEST_P(PinPadTest, TheThirtyFirstDigitIsNotAdded)
{
    dialog.show();
    // Presses cycle 0 to 9, so 31 presses try "0123456789" three times plus a final 0. That last
    // digit is dropped at the limit of 30.
    for (int press = 0; press < 31; ++press) {
        PressKey(dialog, press % 10);
    }
    EXPECT_EQ(Edit(dialog)->text().size(), 30);
    EXPECT_TRUE(Edit(dialog)->text().startsWith(QStringLiteral("0123456789")));
}

TEST_P(PinPadTest, OnlyDigitsCanBeTyped)
{
    dialog.show();
    // Letters and the minus sign are rejected, so "4a-5" leaves "45".
    QTest::keyClicks(Edit(dialog), QStringLiteral("4a-5"));
    EXPECT_EQ(Edit(dialog)->text(), QStringLiteral("45"));
}

TEST(DevicePinPad, ADoubleTapEntersTheDigitTwice)
{
    DeviceTestScreen screen(96);
    CDlgPassword2 dialog;
    dialog.show();
    DoubleTap(FindControl(&dialog, DlgPassword2Control::DigitKey(6)));
    EXPECT_EQ(Edit(dialog)->text(), QStringLiteral("66"));
}

TEST(DevicePinPad, ClrEmptiesThePinAndFocusesTheEdit)
{
    DeviceTestScreen screen(96);
    CDlgPassword2 dialog;
    dialog.show();
    PressKey(dialog, 4);
    PressKey(dialog, 2);
    // Focus is moved off the edit first, so the later check shows that CLR itself returns focus to
    // the edit.
    dialog.setFocus();
    auto* clear = FindControl<CPinPadButton>(&dialog, PasswordDialogControl::Clear);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), QStringLiteral("CLR"));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(Edit(dialog)->text(), QString());
    EXPECT_EQ(dialog.focusWidget(), Edit(dialog));
}

TEST(DevicePinPad, EnterIsDoneOnlyWithAPin)
{
    DeviceTestScreen screen(96);
    CDlgPassword2 dialog;
    dialog.show();
    // Return with an empty PIN leaves the dialog open. After one digit it accepts with "5".
    QTest::keyClick(Edit(dialog), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    PressKey(dialog, 5);
    QTest::keyClick(Edit(dialog), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Password(), QStringLiteral("5"));
}

TEST(DesktopPinPad, PutsOkZeroAndCancelInTheBottomRow)
{
    ScopedEdition desktop(Edition::Desktop);
    CDlgPassword2 dialog;
    dialog.show();
    const QWidget* ok = FindControl(&dialog, IDOK);
    const QWidget* zero = FindControl(&dialog, DlgPassword2Control::DigitKey(0));
    const QWidget* cancel = FindControl(&dialog, IDCANCEL);
    const QWidget* eight = FindControl(&dialog, DlgPassword2Control::DigitKey(8));
    // On the desktop, OK, 0 and Cancel share the bottom row left to right, 0 sits under the 8
    // column, Clear is hidden, and the 0 key is not a CPinPadButton.
    EXPECT_EQ(ok->y(), zero->y());
    EXPECT_EQ(cancel->y(), zero->y());
    EXPECT_LT(ok->x(), zero->x());
    EXPECT_LT(zero->x(), cancel->x());
    EXPECT_EQ(zero->x(), eight->x());
    EXPECT_GT(zero->y(), eight->y());
    EXPECT_FALSE(FindControl(&dialog, PasswordDialogControl::Clear)->isVisible());
    EXPECT_EQ(qobject_cast<CPinPadButton*>(FindControl(&dialog, DlgPassword2Control::DigitKey(0))),
              nullptr);
}

// The device keypad's arrangement follows the screen.

TEST(PinPadLayout, FollowsTheShapeOfTheScreen)
{
    // Each screen shape appears at two scales, and the chosen template follows portrait, landscape
    // or square, not the pixel size.
    const std::pair<QSize, int> cases[] = {
        {{240, 320}, 136}, {{480, 640}, 136}, {{320, 240}, 206},
        {{640, 480}, 206}, {{240, 240}, 207}, {{480, 480}, 207},
    };
    for (const auto& [screen, templateId] : cases) {
        EXPECT_EQ(PinPadLayoutForScreen(screen).templateId, templateId)
            << screen.width() << "x" << screen.height();
    }
}

TEST(PinPadLayout, PlacesZeroAndClearAsEachArrangementSays)
{
    const PinPadLayout& portrait = PinPadLayoutForScreen({240, 320});
    const auto& keys = portrait.digitKeys;
    // These values are dialog units. The DialogUnits test converts this key's rectangle, (21, 52,
    // 36, 23), to pixels.
    EXPECT_EQ(keys[1].topLeft(), QPoint(21, 52));
    EXPECT_EQ(keys[9].topLeft(), QPoint(103, 108));
    // The 0 key spans the second and third columns under the 8; CLR sits under the 7.
    EXPECT_EQ(keys[0].left(), keys[8].left());
    EXPECT_EQ(keys[0].x() + keys[0].width(), keys[9].x() + keys[9].width());
    EXPECT_GT(keys[0].top(), keys[8].bottom());
    EXPECT_EQ(portrait.clearKey.left(), keys[7].left());
    EXPECT_EQ(portrait.clearKey.top(), keys[0].top());

    for (const QSize screen : {QSize(320, 240), QSize(240, 240)}) {
        const PinPadLayout& wide = PinPadLayoutForScreen(screen);
        const auto& wideKeys = wide.digitKeys;
        // A fourth column: the 0 key over the first two rows, CLR in the third.
        EXPECT_GT(wideKeys[0].left(), wideKeys[3].right());
        EXPECT_EQ(wideKeys[0].top(), wideKeys[3].top());
        EXPECT_GE(wideKeys[0].bottom(), wideKeys[6].bottom());
        EXPECT_LT(wideKeys[0].bottom(), wideKeys[9].top());
        EXPECT_EQ(wide.clearKey.left(), wideKeys[0].left());
        EXPECT_EQ(wide.clearKey.top(), wideKeys[9].top());
    }
    // The square arrangement has narrower keys than the landscape one.
    EXPECT_LT(PinPadLayoutForScreen({240, 240}).digitKeys[5].width(),
              PinPadLayoutForScreen({320, 240}).digitKeys[5].width());
}

TEST(DialogUnits, ScaleWithTheDeviceScreen)
{
    {
        DeviceTestScreen screen(96);
        // At 96 dpi, (21, 52, 36, 23) becomes (32, 85, 54, 37). At 192 dpi the values roughly
        // double but not exactly, because each is rounded on its own: y is 169 and not 170.
        EXPECT_EQ(DialogUnitsToPixels({21, 52, 36, 23}), QRect(32, 85, 54, 37));
    }
    {
        DeviceTestScreen screen(192);
        EXPECT_EQ(DialogUnitsToPixels({21, 52, 36, 23}), QRect(63, 169, 108, 75));
    }
}

TEST(DevicePinPad, RotatingSwitchesTheArrangementAndKeepsTheDigits)
{
    DeviceTestScreen screen(96);
    CDlgPassword2 dialog;
    dialog.SetWalletPath(QStringLiteral("/wallets/a.vk2"));
    dialog.SetPrompt(QStringLiteral("PIN:"));
    dialog.resize(240, 320);
    dialog.show();
    // A 240x320 dialog is portrait, so template 136.
    EXPECT_EQ(dialog.CurrentTemplate(), 136);
    for (const int digit : {3, 1, 4}) {
        PressKey(dialog, digit);
    }
    // The keys keep the arrangement, moved down as far as the lines above grew for their text.
    const auto grownBy = [&dialog](QSize shape) {
        // The pixel distance that the edit sits below its template position, which is how far the
        // texts above pushed the controls down.
        return Edit(dialog)->y() - DialogUnitsToPixels(PinPadLayoutForScreen(shape).edit).y();
    };
    EXPECT_EQ(FindControl(&dialog, DlgPassword2Control::DigitKey(1))->geometry(),
              QRect(32, 85, 54, 37).translated(0, grownBy({240, 320})));

    // Rotates to landscape, then square, then back to portrait. The digits, path and prompt must
    // survive each re-layout.
    const std::pair<QSize, int> turns[] = {{{320, 240}, 206}, {{240, 240}, 207}, {{240, 320}, 136}};
    for (const auto& [size, templateId] : turns) {
        dialog.resize(size);
        EXPECT_EQ(dialog.CurrentTemplate(), templateId);
        EXPECT_EQ(Edit(dialog)->text(), QStringLiteral("314"));
        EXPECT_EQ(FindControl<QLabel>(&dialog, PasswordDialogControl::DeviceWalletPath)->text(),
                  QStringLiteral("/wallets/a.vk2"));
        EXPECT_EQ(FindControl<QLabel>(&dialog, PasswordDialogControl::Prompt)->text(),
                  QStringLiteral("PIN:"));
        EXPECT_GE(grownBy(size), 0);
        EXPECT_EQ(FindControl(&dialog, DlgPassword2Control::DigitKey(0))->geometry(),
                  DialogUnitsToPixels(PinPadLayoutForScreen(size).digitKeys[0])
                      .translated(0, grownBy(size)));
    }
}

TEST(DevicePinPad, CoversItsOwnerWindow)
{
    DeviceTestScreen screen(96);
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 320, 240);
    // The dialog takes its owner's 320x240 size, which selects the landscape template 206.
    CDlgPassword2 dialog(&mainWindow);
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(320, 240));
    EXPECT_EQ(dialog.CurrentTemplate(), 206);
}

// The PIN pad key.

TEST(PinPadButton, ItsCaptionIsFifteenPointsBold)
{
    // Fifteen points converts at 72 points per inch, so 96 dpi gives 15 × 96 / 72 = 20 px and 192
    // dpi gives 40 px.
    for (const auto& [dpi, pixels] : {std::pair{96, 20}, std::pair{192, 40}}) {
        DeviceTestScreen screen(dpi);
        CPinPadButton key(QStringLiteral("5"));
        EXPECT_EQ(key.font().pixelSize(), pixels);
        EXPECT_EQ(key.font().weight(), QFont::Bold);
    }
}

TEST(PinPadButton, ItsCornersScaleWithTheScreen)
{
    // The corner scales with dpi from 15 at 96: at 131, 15 × 131 / 96 ≈ 20.5, expected as 20, and
    // at 192 it doubles to 30.
    for (const auto& [dpi, corner] : {std::pair{96, 15}, std::pair{131, 20}, std::pair{192, 30}}) {
        DeviceTestScreen screen(dpi);
        EXPECT_EQ(CPinPadButton::CornerEllipse(), QSize(corner, corner));
    }
}

TEST(PinPadButton, IsBlueAndTurnsBlackWhileHeld)
{
    DeviceTestScreen screen(96);
    CPinPadButton key(QStringLiteral("5"));
    key.resize(54, 37);
    const auto colourAt = [&key](QPoint point) {
        // grab renders the key into a pixmap, so the painted colour can be read at a point.
        return key.grab().toImage().pixelColor(point).rgb();
    };
    // This point lies inside the rounded body. The check after it shows that the corner point (0,
    // 0) falls outside the rounding and shows the palette's Base colour.
    const QPoint inside(6, key.height() / 2);
    EXPECT_EQ(colourAt(inside), CPinPadButton::NormalColor().rgb());
    EXPECT_EQ(colourAt(QPoint(0, 0)), key.palette().color(QPalette::Base).rgb());
    // setDown shows the held state without sending any mouse event.
    key.setDown(true);
    EXPECT_EQ(colourAt(inside), CPinPadButton::PressedColor().rgb());
}

// Dialog details of each edition.

TEST(DevicePasswordDialog, StretchesItsTextsToTheWidth)
{
    DeviceTestScreen screen(96);
    CDlgPassword1 dialog;
    dialog.resize(240, 268);
    dialog.show();
    EXPECT_EQ(FindControl(&dialog, PasswordDialogControl::Prompt)->font(),
              CurrentAppFonts().header);
    // Both texts start one gap from the left and span 240 minus a gap on each side.
    const int gap = DeviceLayoutGap();
    for (const int id : {PasswordDialogControl::Prompt, PasswordDialogControl::DeviceWalletPath}) {
        const QWidget* text = FindControl(&dialog, id);
        EXPECT_EQ(text->x(), gap);
        EXPECT_EQ(text->width(), 240 - 2 * gap);
    }
    // The text dialog's clear button reads "Clear", while the pin pad's reads "CLR".
    EXPECT_EQ(FindControl<QPushButton>(&dialog, PasswordDialogControl::Clear)->text(),
              QStringLiteral("Clear"));
}

TEST(DesktopPasswordDialog, HidesRememberWhenAskedAndShowsItsPicture)
{
    ScopedEdition desktop(Edition::Desktop);
    CDlgPassword1 dialog;
    // Checks the box. SetShowRemember(false) below takes effect on the next show, so the dialog is
    // hidden and shown again.
    dialog.SetRemember(true);
    dialog.show();
    auto* remember = FindControl<QCheckBox>(&dialog, PasswordDialogControl::DesktopRemember);
    EXPECT_TRUE(remember->isVisible());
    EXPECT_TRUE(remember->isChecked());
    // The desktop picture is 48x48, and Clear is hidden on the desktop.
    EXPECT_EQ(FindControl(&dialog, PasswordDialogControl::DesktopPicture)->size(), QSize(48, 48));
    EXPECT_FALSE(FindControl(&dialog, PasswordDialogControl::Clear)->isVisible());
    dialog.hide();

    dialog.SetShowRemember(false);
    dialog.show();
    EXPECT_FALSE(remember->isVisible());
}

TEST(DesktopPasswordDialog, OkTakesThePasswordAndTheRememberState)
{
    ScopedEdition desktop(Edition::Desktop);
    CDlgPassword1 dialog;
    dialog.show();
    QTest::keyClicks(Edit(dialog), QStringLiteral("pass word"));
    FindControl<QCheckBox>(&dialog, PasswordDialogControl::DesktopRemember)->setChecked(true);
    // Return in the edit acts as OK. Password keeps the inner space, and Remember reports the
    // check box state.
    QTest::keyClick(Edit(dialog), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Password(), QStringLiteral("pass word"));
    EXPECT_TRUE(dialog.Remember());
}

} // namespace
