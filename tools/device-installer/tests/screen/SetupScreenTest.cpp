// Where the device setup's windows go on a real X display, with and without a window
// manager: the setup dialogs cover the device's screen, their Done stays on it, and the stop
// message is centred on it. With VESSIK_SCREENSHOTS=FOLDER each window is also saved as
// device-setup-<screen>-<kind>.png there.

#include "DeviceInstaller.h"
#include "DeviceSetupFixture.h"
#include "DeviceWindow.h"
#include "platform/DeviceProfile.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenMetrics.h"
#include "platform/WindowPlacement.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/ScreenPlacementCheck.h"
#include "testsupport/WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <iostream>
#include <optional>

namespace {

const QString kFolder = QStringLiteral("\\Program Files\\Vessik 2006");
const platform::RegValue kInstalledMarker{platform::RegType::Dword,
                                          QByteArray("\x01\x00\x00\x00", 4)};

class SetupScreenTest : public DeviceSetupFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    SetupScreenTest()
    {
        const platform::DeviceProfileChoice choice =
            platform::ChooseDeviceProfile(QString::fromLatin1(GetParam()));
        EXPECT_TRUE(choice.profile) << choice.error.toStdString();
        m_screen = choice.profile.value_or(platform::DeviceProfile());
        m_metrics.emplace(m_screen.dpi, m_screen.dpi, m_screen.smallIconWidth);
        m_useMetrics.emplace(*m_metrics);
        m_window.emplace(m_screen, QString::fromLatin1(GetParam()));
        m_placement.emplace(*m_window);
        m_usePlacement.emplace(*m_placement);
        m_window->show();
    }

    QRect Screen() const { return {m_window->mapToGlobal(QPoint(0, 0)), m_window->size()}; }

    // Runs the installation as the installer does: once the device window is on the screen.
    SetupOutcome InstallWhenOnScreen()
    {
        std::optional<SetupOutcome> outcome;
        m_window->WhenOnScreen([&] {
            m_hooksSawTheWindowOnScreen = m_window->windowHandle()->isExposed();
            outcome = DeviceInstaller().Install(&*m_window, kFolder);
        });
        EXPECT_TRUE(testsupport::WaitUntil([&outcome] { return outcome.has_value(); }));
        return outcome.value_or(SetupOutcome::LibraryMissing);
    }

    // Waits for the window to settle as it must lie and reports where it lies.
    void ExpectPlaced(QWidget& window, bool cover, const char* kind)
    {
        const bool placed = testsupport::WaitUntil([&] {
            return FitsOnScreen(window, Screen(), cover ? ScreenFit::Cover : ScreenFit::Centred);
        });
        const QString report =
            QStringLiteral("%1 %2: frame %3 on screen %4")
                .arg(QLatin1String(GetParam()), QLatin1String(kind),
                     DescribeRect(window.frameGeometry()), DescribeRect(Screen()));
        std::cout << "placed " << report.toStdString() << '\n';
        EXPECT_TRUE(placed) << report.toStdString();
        SaveScreenshot(kind);
    }

    // The dialog's Done lies wholly on the screen, and pressing it confirms the dialog.
    void ExpectDoneOnScreen(QDialog& dialog, const char* kind)
    {
        ExpectPlaced(dialog, true, kind);
        auto* done = dialog.findChild<QPushButton*>(QStringLiteral("shellDone"));
        ASSERT_NE(done, nullptr);
        const QRect onScreen(done->mapToGlobal(QPoint(0, 0)), done->size());
        EXPECT_TRUE(done->isVisible());
        EXPECT_TRUE(Screen().contains(onScreen)) << DescribeRect(onScreen).toStdString();
        done->click();
    }

    void SaveScreenshot(const char* kind) const
    {
        QApplication::processEvents();
        EXPECT_TRUE(SaveScreenPicture(
            Screen(), QStringLiteral("device-setup-%1-%2").arg(QLatin1String(GetParam()), kind)));
    }

    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_useProgramFolder{m_programFolder};
    // The stop message is the host's own message box, placed on the device.
    platform::ScopedService<platform::UiPrompts> m_qtPrompts{
        platform::UiPrompts::defaultInstance()};
    platform::DeviceProfile m_screen;
    std::optional<platform::FixedScreenMetrics> m_metrics;
    std::optional<platform::ScopedService<platform::ScreenMetrics>> m_useMetrics;
    std::optional<DeviceWindow> m_window;
    std::optional<platform::DeviceScreenPlacement> m_placement;
    std::optional<platform::ScopedService<platform::WindowPlacement>> m_usePlacement;
    bool m_hooksSawTheWindowOnScreen = false;
};

TEST_P(SetupScreenTest, TheSetupDialogsCoverTheScreenAndEndWithItsDone)
{
    ModalDialogScript script;
    script.Then([this](QDialog& agreement) { ExpectDoneOnScreen(agreement, "agreement"); });
    script.Then([this](QDialog& completion) { ExpectDoneOnScreen(completion, "completion"); });

    EXPECT_EQ(InstallWhenOnScreen(), SetupOutcome::Installed);
    EXPECT_EQ(script.Shown().size(), 2);
    EXPECT_TRUE(m_hooksSawTheWindowOnScreen);
}

TEST_P(SetupScreenTest, TheStopMessageIsCentredOnTheScreen)
{
    MarkFormerEdition(kInstalledMarker);
    ModalDialogScript script;
    script.Then<QMessageBox>([this](QMessageBox& message) {
        ExpectPlaced(message, false, "stop");
        message.buttons().constFirst()->click();
    });

    EXPECT_EQ(InstallWhenOnScreen(), SetupOutcome::Cancelled);
    EXPECT_EQ(script.Shown().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, SetupScreenTest,
                         ::testing::Values("qvga", "vga", "landscape", "square", "640x480@192",
                                           "480x480@192"));

} // namespace
