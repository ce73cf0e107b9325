/*
 * Checks the device setup hooks. Install_Init looks for the former edition's registry marker: if
 * the marker is there it stops with a stop prompt, and if not it shows a modal licence dialog
 * whose answer decides between continuing and cancelling. Install_Exit removes the former key and
 * shows a completion dialog. Each test sizes a device widget through the fixture and queues the
 * dialog actions in a ModalDialogScript before calling the hook, because the hook blocks in the
 * dialog. Each scripted action ends by answering or rejecting the dialog, which lets the hook
 * return. The tests then check the return code, the dialogs shown and the prompts recorded.
 */
#include "devicesetup/SetupHooks.h"

#include "DeviceSetupFixture.h"
#include "devicesetup/AgreementLayout.h"
#include "devicesetup/SetupDialogs.h"
#include "devicesetup/SetupTexts.h"
#include "platform/ControlName.h"
#include "testsupport/Controls.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/WaitUntil.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <thread>

using platform::RegType;
using platform::RegValue;
using testsupport::ClickButton;

namespace {

// Folder passed to both install hooks and to Uninstall_Init; no test checks how they use it.
const char16_t kFolder[] = u"\\Program Files\\Vessik";

// Four-byte DWORD written by MarkFormerEdition to flag the former edition; AgreementShownTest
// shows that a zero DWORD or a string value does not count as a marker.
const RegValue kInstalledMarker{RegType::Dword, QByteArray("\x01\x00\x00\x00", 4)};

// Finds the control by its platform object name and returns its geometry relative to its parent; a
// missing control gives an empty QRect, so the rect checks fail instead of dereferencing null.
QRect ControlRect(const QDialog& dialog, devicesetup::ControlId id)
{
    const auto* control = dialog.findChild<QWidget*>(platform::ControlName(id));
    return control != nullptr ? control->geometry() : QRect();
}

// "<missing>" stands in for an absent label, so the failure output shows the mismatch instead of
// crashing on a null pointer.
QString LabelOf(const QDialog& dialog, devicesetup::ControlId id)
{
    const auto* label = dialog.findChild<QLabel*>(platform::ControlName(id));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

// Same fallback as LabelOf, for push buttons.
QString ButtonOf(const QDialog& dialog, devicesetup::ControlId id)
{
    const auto* button = dialog.findChild<QPushButton*>(platform::ControlName(id));
    return button != nullptr ? button->text() : QStringLiteral("<missing>");
}

// Every test calls Install_Init with the same fixed arguments and kFolder, so only the parent
// widget and the fixture state vary between tests.
int InstallInit(QWidget* parent)
{
    return Install_Init(parent, 1, 0, kFolder);
}

// Fixed arguments, as in InstallInit; only the parent varies.
int InstallExit(QWidget* parent)
{
    return Install_Exit(parent, kFolder, 0, 0, 0, 0, 0);
}

using InstallInitTest = DeviceSetupFixture;

// With the marker present the hook answers through a message prompt instead of the agreement
// dialog.
TEST_F(InstallInitTest, FormerEditionStopsWithTheMessageAndNoAgreement)
{
    QWidget& device = UseDevice({240, 320});
    MarkFormerEdition(kInstalledMarker);
    // The answer is queued before the call because the hook waits on the prompt.
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    ModalDialogScript script;

    EXPECT_EQ(InstallInit(&device), codeINSTALL_INIT_CANCEL);

    EXPECT_TRUE(script.Shown().isEmpty());
    const auto records = m_prompts.records();
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].text,
              QStringLiteral("Stellmar's Vessik was found on this device. For the best upgrade "
                             "experiences, please uninstall it from this device before "
                             "installing Delcora Vessik 2006."));
    EXPECT_EQ(records[0].caption, QStringLiteral("Delcora Vessik Setup"));
    EXPECT_EQ(records[0].icon, platform::PromptIcon::Stop);
    EXPECT_EQ(records[0].buttons, platform::PromptButtons::Ok);
    // The prompt must be topmost as well as a stop icon with a single Ok button.
    EXPECT_TRUE(records[0].topmost);
    // The installation stopped: the former edition's key stays for its own removal.
    EXPECT_TRUE(FormerKeyExists());
}

// One way of ending the agreement dialog and the raw code the hook should return: 0 after
// accepting, 1 after any other way out.
struct AnswerCase
{
    const char* name;
    std::function<void(QDialog&)> answer;
    int expected;
};

// Prints only the name, so gtest shows the case name instead of bytes from the std::function.
void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class AgreementAnswerTest : public DeviceSetupFixture,
                            public testing::WithParamInterface<AnswerCase>
{
};

// Only the Ok button or the Return key continues; Cancel, Escape and closing the window all stop.
// No case raises a prompt.
TEST_P(AgreementAnswerTest, AcceptContinuesEverythingElseStops)
{
    QWidget& device = UseDevice({240, 320});
    ModalDialogScript script;
    script.Then(GetParam().answer);

    EXPECT_EQ(InstallInit(&device), GetParam().expected);
    EXPECT_EQ(script.Shown().size(), 1);
    EXPECT_TRUE(m_prompts.records().empty());
}

// The fourth argument names each instance after its case, such as
// Answers/AgreementAnswerTest.AcceptContinuesEverythingElseStops/escape.
INSTANTIATE_TEST_SUITE_P(
    Answers, AgreementAnswerTest,
    testing::Values(
        AnswerCase{"accept", [](QDialog& d) { ClickButton(d, devicesetup::IdOk); }, 0},
        AnswerCase{"enter", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, 0},
        AnswerCase{"decline", [](QDialog& d) { ClickButton(d, devicesetup::IdCancel); }, 1},
        AnswerCase{"escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 1},
        AnswerCase{"close", [](QDialog& d) { d.close(); }, 1}),
    [](const testing::TestParamInfo<AnswerCase>& test) { return std::string(test.param.name); });

// A marker that must not count as the former edition.
struct MarkerCase
{
    const char* name;
    // The value written under the former edition's key.
    std::optional<RegValue> value; // none: the key alone
};

void PrintTo(const MarkerCase& c, std::ostream* out)
{
    *out << c.name;
}

class AgreementShownTest : public DeviceSetupFixture, public testing::WithParamInterface<MarkerCase>
{
};

// None of the listed markers stops the installation: the agreement appears, and accepting gives
// the continue code.
TEST_P(AgreementShownTest, WithoutTheFormerEditionTheAgreementIsShown)
{
    QWidget& device = UseDevice({240, 320});
    if (GetParam().value) {
        MarkFormerEdition(*GetParam().value);
    }
    ModalDialogScript script;
    script.Then([](QDialog& dialog) { ClickButton(dialog, devicesetup::IdOk); });

    EXPECT_EQ(InstallInit(&device), codeINSTALL_INIT_CONTINUE);
    EXPECT_EQ(script.Shown().size(), 1);
    EXPECT_TRUE(m_prompts.records().empty());
}

// The text case stores "1" as a string, so its first byte is a character code and not a DWORD.
INSTANTIATE_TEST_SUITE_P(
    Markers, AgreementShownTest,
    testing::Values(MarkerCase{"no_key", std::nullopt},
                    MarkerCase{"zero", RegValue{RegType::Dword, QByteArray(4, '\0')}},
                    // The text "1" reads as 0x31, not 1.
                    MarkerCase{"text_one", RegValue{RegType::Sz, QByteArray("1\0\0\0", 4)}}),
    [](const testing::TestParamInfo<MarkerCase>& test) { return std::string(test.param.name); });

// The key exists but holds no marker value, so the hook must still show the agreement.
TEST_F(InstallInitTest, KeyWithoutTheValueShowsTheAgreement)
{
    QWidget& device = UseDevice({240, 320});
    platform::RegKey key;
    // Creates the key directly under the local machine root instead of through MarkFormerEdition,
    // which would also write a value.
    ASSERT_EQ(key.create(DeviceRegistry().root(platform::RegRoot::LocalMachine),
                         u"Software\\Apps\\Stellmar Vessik 2006"),
              platform::RegResult::Ok);
    ModalDialogScript script;
    script.Then([](QDialog& dialog) { ClickButton(dialog, devicesetup::IdCancel); });

    EXPECT_EQ(InstallInit(&device), codeINSTALL_INIT_CANCEL);
    EXPECT_EQ(script.Shown().size(), 1);
}

// The hook runs on a second thread, where no dialog can be made; it must then cancel without
// showing anything.
TEST_F(InstallInitTest, AgreementThatCannotBeShownStopsTheInstallation)
{
    UseDevice({240, 320});
    ModalDialogScript script;
    int result = -1;
    // Widgets cannot be made off the application's thread.
    std::thread installer([&result] { result = InstallInit(nullptr); });
    // Joined before result is read, so the write on the other thread is complete.
    installer.join();

    EXPECT_EQ(result, codeINSTALL_INIT_CANCEL);
    EXPECT_TRUE(script.Shown().isEmpty());
}

// Checks the agreement's texts, fonts, colours and control places on a 240x320 device.
TEST_F(InstallInitTest, AgreementShowsThePartsControlsFullScreen)
{
    QWidget& device = UseDevice({240, 320});
    ModalDialogScript script;
    script.Then([&device](QDialog& dialog) {
        // A top-level dialog's geometry is in global coordinates, so the device's origin is mapped
        // to global before comparing.
        EXPECT_EQ(dialog.geometry(), QRect(device.mapToGlobal(QPoint(0, 0)), device.size()));
        EXPECT_EQ(LabelOf(dialog, devicesetup::IdHeader),
                  QStringLiteral("End-User License Agreement"));
        EXPECT_EQ(LabelOf(dialog, devicesetup::IdVersion),
                  QStringLiteral("Vessik 2006\nJan  9 2006"));
        EXPECT_EQ(ButtonOf(dialog, devicesetup::IdOk), QStringLiteral("Accept License"));
        EXPECT_EQ(ButtonOf(dialog, devicesetup::IdCancel), QStringLiteral("Decline License"));
        // The two bitmaps are looked up by object name and must carry a loaded pixmap.
        EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("bitmap111"))->pixmap().isNull(), true);
        EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("bitmap114"))->pixmap().isNull(), true);

        auto* header = dialog.findChild<QLabel*>(platform::ControlName(devicesetup::IdHeader));
        // The header takes the dialog's Highlight colour as its text colour and Base as its
        // background; autoFillBackground is needed for that background to be painted.
        EXPECT_EQ(header->palette().color(QPalette::WindowText),
                  dialog.palette().color(QPalette::Highlight));
        EXPECT_EQ(header->palette().color(QPalette::Window),
                  dialog.palette().color(QPalette::Base));
        EXPECT_TRUE(header->autoFillBackground());
        for (const devicesetup::ControlId bold : {devicesetup::IdHeader, devicesetup::IdVersion}) {
            const QFont font = dialog.findChild<QLabel*>(platform::ControlName(bold))->font();
            EXPECT_TRUE(font.bold()) << bold;
            EXPECT_EQ(font.pixelSize(), 11) << bold;
            EXPECT_EQ(font.family(), QStringLiteral("Tahoma")) << bold;
        }
        EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("makerLine"))->font().bold());

        auto* text =
            dialog.findChild<QPlainTextEdit*>(platform::ControlName(devicesetup::IdAgreementText));
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The edit holds exactly the library's resource decoded by AgreementTextFromBytes.
        EXPECT_EQ(text->toPlainText(),
                  devicesetup::AgreementTextFromBytes(devicesetup::AgreementResource()));
        EXPECT_TRUE(text->toPlainText().contains(u"END-USER LICENSE AGREEMENT"));

        // At 240x320 the text box and the two buttons share one 220-pixel width: 105 + 10 gap +
        // 105. The buttons sit 7 pixels below the text box, which ends at 232.
        EXPECT_EQ(ControlRect(dialog, devicesetup::IdAgreementText), QRect(8, 105, 220, 127));
        EXPECT_EQ(ControlRect(dialog, devicesetup::IdOk), QRect(8, 239, 105, 24));
        EXPECT_EQ(ControlRect(dialog, devicesetup::IdCancel), QRect(123, 239, 105, 24));
        // Controls without a layout keep their template places, in 96-dpi dialog units.
        EXPECT_EQ(ControlRect(dialog, devicesetup::IdHeader), QRect(8, 5, 202, 13));
        // Rejecting makes the hook return the cancel code.
        dialog.reject();
    });
    EXPECT_EQ(InstallInit(&device), codeINSTALL_INIT_CANCEL);
    EXPECT_EQ(script.Shown().size(), 1);
}

// Resizes the device while the dialog is open; the dialog must follow each size and re-lay its
// controls.
TEST_F(InstallInitTest, AgreementFollowsTheDeviceScreenWhenItTurns)
{
    QWidget& device = UseDevice({240, 320});
    ModalDialogScript script;
    script.Then([&device](QDialog& dialog) {
        struct Turn
        {
            QSize screen;
            QRect text;
            QRect accept;
            QRect decline;
        };
        // The laid-out places scale with the screen: 480x640 doubles every 240x320 value (text
        // 8,105,220,127 becomes 16,210,440,254), and 640x480 doubles 320x240. A short screen keeps
        // the text box only 60 pixels high.
        const Turn turns[] = {
            {{320, 240}, {8, 105, 290, 60}, {8, 167, 140, 19}, {158, 167, 140, 19}},
            {{240, 240}, {8, 105, 220, 60}, {8, 167, 105, 19}, {123, 167, 105, 19}},
            {{480, 640}, {16, 210, 440, 254}, {16, 478, 210, 48}, {246, 478, 210, 48}},
            {{640, 480}, {16, 210, 580, 120}, {16, 334, 280, 38}, {316, 334, 280, 38}},
        };
        for (const Turn& turn : turns) {
            device.resize(turn.screen);
            // The resize reaches the dialog through events, so the test polls until both the size
            // and the text box match; the button rects are checked only after that.
            EXPECT_TRUE(testsupport::WaitUntil([&] {
                return dialog.size() == turn.screen &&
                       ControlRect(dialog, devicesetup::IdAgreementText) == turn.text;
            })) << turn.screen.width()
                << "x" << turn.screen.height();
            EXPECT_EQ(ControlRect(dialog, devicesetup::IdOk), turn.accept);
            EXPECT_EQ(ControlRect(dialog, devicesetup::IdCancel), turn.decline);
        }
        // Accepting makes the hook return the continue code after all the turns.
        ClickButton(dialog, devicesetup::IdOk);
    });
    EXPECT_EQ(InstallInit(&device), codeINSTALL_INIT_CONTINUE);
}

// With 192 as UseDevice's second argument, the laid-out controls are exactly twice their 240x320
// places. The header's template place is not an exact double: 8,5,202,13 becomes 15,10,405,26.
TEST_F(InstallInitTest, VgaDeviceDoublesTheAgreement)
{
    QWidget& device = UseDevice({480, 640}, 192);
    ModalDialogScript script;
    script.Then([](QDialog& dialog) {
        EXPECT_EQ(dialog.size(), QSize(480, 640));
        EXPECT_EQ(ControlRect(dialog, devicesetup::IdAgreementText), QRect(16, 210, 440, 254));
        EXPECT_EQ(ControlRect(dialog, devicesetup::IdOk), QRect(16, 478, 210, 48));
        // The template places grow with the screen's pixels per inch.
        EXPECT_EQ(ControlRect(dialog, devicesetup::IdHeader), QRect(15, 10, 405, 26));
        dialog.reject();
    });
    EXPECT_EQ(InstallInit(&device), codeINSTALL_INIT_CANCEL);
    EXPECT_EQ(script.Shown().size(), 1);
}

// With no parent, the dialog fills DeviceWorkArea(nullptr).
TEST_F(InstallInitTest, WithoutAParentTheAgreementCoversTheScreen)
{
    UseDevice({240, 320});
    ModalDialogScript script;
    script.Then([](QDialog& dialog) {
        const QRect area = devicesetup::DeviceWorkArea(nullptr);
        EXPECT_EQ(dialog.geometry(), area);
        const auto layout =
            devicesetup::AgreementLayoutFor(area.x() + area.width(), area.y() + area.height());
        EXPECT_EQ(ControlRect(dialog, devicesetup::IdAgreementText), layout.text);
        dialog.reject();
    });
    EXPECT_EQ(InstallInit(nullptr), codeINSTALL_INIT_CANCEL);
    EXPECT_EQ(script.Shown().size(), 1);
}

using InstallExitTest = DeviceSetupFixture;

// With the marker present, the exit hook deletes the former key and shows the completion dialog;
// closing it gives the done code.
TEST_F(InstallExitTest, RemovesTheFormerKeyAndShowsTheCompletion)
{
    QWidget& device = UseDevice({240, 320});
    MarkFormerEdition(kInstalledMarker);
    ModalDialogScript script;
    script.Then([&device](QDialog& dialog) {
        EXPECT_EQ(dialog.geometry(), QRect(device.mapToGlobal(QPoint(0, 0)), device.size()));
        EXPECT_EQ(LabelOf(dialog, devicesetup::IdHeader), QStringLiteral("Completed Installation"));
        EXPECT_EQ(LabelOf(dialog, devicesetup::IdVersion),
                  QStringLiteral("Thank you for choosing\nVessik 2006!"));
        EXPECT_EQ(LabelOf(dialog, devicesetup::IdInstalledText),
                  QStringLiteral("Vessik 2006 has been successfully installed.\n\nVessik 2006 can "
                                 "be found in the Programs section of the Start Menu."));
        EXPECT_EQ(ButtonOf(dialog, devicesetup::IdOk), QStringLiteral("Close Window"));
        EXPECT_TRUE(dialog.findChild<QLabel*>(platform::ControlName(devicesetup::IdVersion))
                        ->font()
                        .bold());
        // Tests only that the AlignHCenter flag is set among the alignment bits.
        EXPECT_TRUE(
            dialog.findChild<QLabel*>(platform::ControlName(devicesetup::IdVersion))->alignment() &
            Qt::AlignHCenter);
        // No layout: the text keeps its template place.
        EXPECT_EQ(ControlRect(dialog, devicesetup::IdInstalledText), QRect(9, 112, 224, 119));
        ClickButton(dialog, devicesetup::IdOk);
    });

    EXPECT_EQ(InstallExit(&device), codeINSTALL_EXIT_DONE);
    EXPECT_EQ(script.Shown().size(), 1);
    EXPECT_FALSE(FormerKeyExists());
}

// The exit hook returns the done code whether the dialog is escaped or cannot be shown at all.
TEST_F(InstallExitTest, DoneWhateverTheKeyAndTheDialog)
{
    QWidget& device = UseDevice({240, 320});
    ModalDialogScript script;
    script.Then([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(InstallExit(&device), codeINSTALL_EXIT_DONE);
    EXPECT_EQ(script.Shown().size(), 1);

    // A dialog that cannot be shown: the key goes all the same.
    MarkFormerEdition(kInstalledMarker);
    int result = -1;
    std::thread installer([&result] { result = InstallExit(nullptr); });
    installer.join();
    EXPECT_EQ(result, codeINSTALL_EXIT_DONE);
    EXPECT_FALSE(FormerKeyExists());
    // Still one dialog: the threaded call showed none, yet it removed the key.
    EXPECT_EQ(script.Shown().size(), 1);
}

using UninstallTest = DeviceSetupFixture;

// Both uninstall hooks return at once, with no dialog, no prompt, and the former key left in
// place.
TEST_F(UninstallTest, HooksReturnAtOnce)
{
    QWidget& device = UseDevice({240, 320});
    MarkFormerEdition(kInstalledMarker);
    ModalDialogScript script;
    EXPECT_EQ(Uninstall_Init(&device, kFolder), codeUNINSTALL_INIT_CONTINUE);
    EXPECT_EQ(Uninstall_Exit(&device), codeUNINSTALL_EXIT_DONE);
    EXPECT_TRUE(script.Shown().isEmpty());
    EXPECT_TRUE(m_prompts.records().empty());
    EXPECT_TRUE(FormerKeyExists());
}

} // namespace
