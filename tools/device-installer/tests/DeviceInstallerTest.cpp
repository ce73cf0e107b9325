/*
 * Checks DeviceInstaller in two ways: in process, against the fixture's device window and
 * registry, and as the built program run as a child process. In-process tests script each modal
 * dialog with ModalDialogScript, which answers the dialogs in the order they appear by pressing a
 * button, and then compare the outcome and the former-edition registry key. Program tests read
 * only the exit code, the merged output and any saved picture. Both kinds load the setup library
 * from the folder the build passes in as VESSIK_PROGRAM_FOLDER, which the fixture class puts in
 * place as the ProgramFolder service.
 */
#include "DeviceInstaller.h"

#include "DeviceSetupFixture.h"
#include "devicesetup/SetupDialogs.h"
#include "platform/ProgramFolder.h"
#include "testsupport/Controls.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/ProgramEnd.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

// The setup library as the installer meets it: loaded from the program folder by name, its
// hooks called in the installer's order.

namespace {

// Button ids that ClickButton presses on the setup dialogs: the tests use 1 to accept and 2 to
// decline.
constexpr int kOk = 1;
constexpr int kCancel = 2;
const QString kFolder = QStringLiteral("\\Program Files\\Vessik 2006");
// The former-edition value that makes Install stop with the stop message. Tests that expect the
// install to go ahead mark the key with a different value.
const platform::RegValue kInstalledMarker{platform::RegType::Dword,
                                          QByteArray("\x01\x00\x00\x00", 4)};

using testsupport::ClickButton;

// Tells the dialogs apart by a control only that dialog has, such as the agreement text or the
// installed text.
bool HasControl(const QDialog& dialog, devicesetup::ControlId id)
{
    return testsupport::FindControl(dialog, id) != nullptr;
}

class DeviceInstallerTest : public DeviceSetupFixture
{
protected:
    // m_useProgramFolder is declared after m_programFolder, so it is built once the folder object
    // exists and is destroyed before it.
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_useProgramFolder{m_programFolder};
};

// After a full install the former-edition key is gone, so Install removes it only once the
// agreement has been accepted.
TEST_F(DeviceInstallerTest, AcceptedAgreementInstallsAndEndsWithTheCompletion)
{
    QWidget& device = UseDevice({240, 320});
    MarkFormerEdition({platform::RegType::Dword, QByteArray(4, '\0')});
    QStringList seen;
    ModalDialogScript script;
    script.Then([&seen](QDialog& dialog) {
        // A dialog without the expected control adds an empty entry rather than nothing, so the
        // comparison below shows where the order went wrong.
        seen << (HasControl(dialog, devicesetup::IdAgreementText) ? QStringLiteral("agreement")
                                                                  : QString());
        ClickButton(dialog, kOk);
    });
    script.Then([&seen](QDialog& dialog) {
        seen << (HasControl(dialog, devicesetup::IdInstalledText) ? QStringLiteral("completion")
                                                                  : QString());
        ClickButton(dialog, kOk);
    });

    EXPECT_EQ(DeviceInstaller().Install(&device, kFolder), SetupOutcome::Installed);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("agreement"), QStringLiteral("completion")}));
    EXPECT_FALSE(FormerKeyExists());
}

// Uses the vga size and 192 dpi, so the agreement runs on a second screen geometry as well.
TEST_F(DeviceInstallerTest, DeclinedAgreementStopsBeforeTheFiles)
{
    QWidget& device = UseDevice({480, 640}, 192);
    MarkFormerEdition({platform::RegType::Dword, QByteArray(4, '\0')});
    // Only the agreement: a completion after it would be an unexpected dialog.
    ModalDialogScript script;
    script.Then([](QDialog& dialog) { ClickButton(dialog, kCancel); });

    EXPECT_EQ(DeviceInstaller().Install(&device, kFolder), SetupOutcome::Cancelled);
    EXPECT_EQ(script.Shown().size(), 1);
    // Declining leaves the former key in place, which shows that nothing was changed before the
    // agreement.
    EXPECT_TRUE(FormerKeyExists());
}

TEST_F(DeviceInstallerTest, FormerEditionStopsTheInstallation)
{
    QWidget& device = UseDevice({320, 240});
    MarkFormerEdition(kInstalledMarker);
    // The stop prompt is answered through the fixture's prompt recorder, not through a dialog, so
    // the script must see no dialogs at all.
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    ModalDialogScript script;

    EXPECT_EQ(DeviceInstaller().Install(&device, kFolder), SetupOutcome::Cancelled);
    EXPECT_TRUE(script.Shown().isEmpty());
    ASSERT_EQ(m_prompts.records().size(), 1U);
    // Exactly one prompt was shown, and it carries the stop icon.
    EXPECT_EQ(m_prompts.records()[0].icon, platform::PromptIcon::Stop);
    EXPECT_TRUE(FormerKeyExists());
}

TEST_F(DeviceInstallerTest, RemovalShowsNothing)
{
    QWidget& device = UseDevice({240, 240});
    ModalDialogScript script;
    EXPECT_EQ(DeviceInstaller().Uninstall(&device, kFolder), SetupOutcome::Removed);
    EXPECT_TRUE(script.Shown().isEmpty());
}

// Pointing the program folder at an empty directory makes both Install and Uninstall report
// LibraryMissing. The inner service holder takes precedence over the fixture's for this test.
TEST_F(DeviceInstallerTest, WithoutTheLibraryNothingRuns)
{
    QWidget& device = UseDevice({240, 320});
    QTemporaryDir emptyFolder;
    platform::ProgramFolder elsewhere(emptyFolder.path());
    const platform::ScopedService<platform::ProgramFolder> useElsewhere(elsewhere);
    EXPECT_EQ(DeviceInstaller().Install(&device, kFolder), SetupOutcome::LibraryMissing);
    EXPECT_EQ(DeviceInstaller().Uninstall(&device, kFolder), SetupOutcome::LibraryMissing);
}

struct ProgramRun
{
    int exitCode = -1;
    QString output;
};

// Output merges stdout and stderr. exitCode stays -1 when the program fails to start, runs longer
// than 60 seconds, or does not exit normally, so a hang or crash fails the status checks.
ProgramRun RunInstaller(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    testsupport::ReportCrashes(environment);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DEVICE_SETUP_PROGRAM), arguments);
    const bool finished = process.waitForStarted() && process.waitForFinished(60000);
    ProgramRun run;
    run.output = QString::fromLocal8Bit(process.readAll());
    if (finished && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    return run;
}

using DeviceSetupProgramTest = DeviceSetupFixture;

TEST_F(DeviceSetupProgramTest, PicturesTheAgreementOnTheProfilesScreen)
{
    QTemporaryDir folder;
    struct Profile
    {
        const char* name;
        QSize screen;
    };
    // Each profile's picture must have that profile's screen size, for example 240x320 for qvga,
    // which shows that the agreement covers the whole device screen.
    for (const Profile& profile : {Profile{"qvga", {240, 320}}, Profile{"vga", {480, 640}}}) {
        const QString png =
            QDir(folder.path()).filePath(QString::fromLatin1(profile.name) + ".png");
        const ProgramRun run =
            RunInstaller({QStringLiteral("--device=%1").arg(QString::fromLatin1(profile.name)),
                          QStringLiteral("--screenshot=%1").arg(png)});
        // The picture is taken of the agreement, which is then declined.
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("cancelled"))) << run.output.toStdString();
        const QImage picture(png);
        EXPECT_EQ(picture.size(), profile.screen) << profile.name;
    }
}

TEST_F(DeviceSetupProgramTest, FormerEditionStopsTheProgramWithTheMessage)
{
    MarkFormerEdition(kInstalledMarker);
    QTemporaryDir folder;
    const QString png = QDir(folder.path()).filePath(QStringLiteral("message.png"));
    // The first dialog is then the stop message, not the agreement.
    const ProgramRun run = RunInstaller({QStringLiteral("--screenshot=%1").arg(png)});
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("cancelled"))) << run.output.toStdString();
    const QImage picture(png);
    EXPECT_FALSE(picture.isNull());
    // With no --device the qvga default applies. The stop message does not cover that 240x320
    // screen, so its picture differs in size.
    EXPECT_NE(picture.size(), QSize(240, 320));
}

TEST_F(DeviceSetupProgramTest, RemovalGoesAheadWhateverIsOnTheDevice)
{
    MarkFormerEdition(kInstalledMarker);
    // Removal needs nothing of the library: it goes ahead whatever is on the device.
    const ProgramRun run = RunInstaller({QStringLiteral("--uninstall")});
    // Even with the installed marker set, removal ends with status 0.
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("removed")));
}

TEST_F(DeviceSetupProgramTest, RefusesAnUnknownProfile)
{
    // xga is neither a known name nor an existing file, so the program refuses it with status 2.
    const ProgramRun run = RunInstaller({QStringLiteral("--device=xga")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.output.contains(QStringLiteral("xga"))) << run.output.toStdString();
}

TEST_F(DeviceSetupProgramTest, TakesEveryProfileTheDeviceProgramTakes)
{
    QTemporaryDir folder;
    // Keys the program reads, in any case, the screen left to its default.
    for (const char* text : {"osMajor=4\n", "[Device]\nscreen=VGA\n", "displayName=Pocket\n"}) {
        // The same path is reused on every pass; Truncate drops the previous round's text.
        const QString path = QDir(folder.path()).filePath(QStringLiteral("device.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        // --uninstall is added so the run ends without any dialog to answer.
        const ProgramRun run =
            RunInstaller({QStringLiteral("--device=%1").arg(path), QStringLiteral("--uninstall")});
        EXPECT_EQ(run.exitCode, 0) << text << run.output.toStdString();
    }
}

TEST_F(DeviceSetupProgramTest, NamesARefusedProfileInPrintableCharactersOnly)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("device.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The screen value holds raw control characters; the run must refuse it with status 2.
    file.write("screen=\x1b[31mred\x07\n");
    file.close();
    const ProgramRun run = RunInstaller({QStringLiteral("--device=%1").arg(path)});
    EXPECT_EQ(run.exitCode, 2);
    // Neither control character may reach the output raw; the escape must appear written out as a
    // backslash sequence instead.
    EXPECT_FALSE(run.output.contains(QChar(0x1b))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QChar(0x07))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("\\x1b[31mred"))) << run.output.toStdString();
}

} // namespace
