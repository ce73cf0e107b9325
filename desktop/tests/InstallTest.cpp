// The program folder that `cmake --install` lays out: every program, library and file the
// system ships, none of the build tools, and each program started from there.

#include "walletui/testing/AgentReport.h"
#include "walletui/testing/PrivateProgramEnvironment.h"
#include "walletui/testing/TestWalletFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class InstalledProgramFolderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The prefix lives until TearDownTestSuite, so every test of the suite looks at the same
        // installed tree and the install runs only once.
        s_prefix = std::make_unique<QTemporaryDir>();
        QProcess install;
        // Merged channels put cmake's error output into the same log that SetUp prints when the
        // install did not succeed.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(VESSIK_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(VESSIK_BUILD_DIR),
                       QStringLiteral("--prefix"), s_prefix->path()});
        // Success needs all three: finishing within two minutes, a normal exit rather than a
        // crash, and exit code zero; a timeout leaves s_installed false.
        s_installed = install.waitForFinished(120000) &&
                      install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        s_installLog = install.readAll();
    }

    // Resetting the pointer removes the temporary directory and everything installed into it.
    static void TearDownTestSuite() { s_prefix.reset(); }

    // Stops each test before it looks for files, so a failed install reports its log once per test
    // instead of a list of missing files.
    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    // Every name is joined under bin of the prefix as given, so a name such as
    // profiles/older-qvga.ini reaches a subfolder.
    static QString Installed(const QString& name)
    {
        return s_prefix->filePath(QStringLiteral("bin/") + name);
    }

    // Starts the installed program with an agent that ends it once it shows a window; the
    // class names of the windows it showed.
    QStringList FirstWindows(const QString& program, const QStringList& arguments)
    {
        // A fresh environment per call keeps one program's agent settings and report file away
        // from the next program.
        PrivateProgramEnvironment programs;
        programs.PreloadAgent(QStringLiteral(VESSIK_FIRST_WINDOW_AGENT));
        const QString reportPath = programs.FilePath(QStringLiteral("first-window.report"));
        programs.Insert(QStringLiteral("VESSIK_AGENT"), QStringLiteral("first-window"));
        programs.Insert(QStringLiteral("VESSIK_AGENT_REPORT"), reportPath);
        QProcess process;
        programs.Start(process, Installed(program), arguments);
        // The exit check is not fatal, so the report is still read and returned even when the
        // program did not end cleanly.
        EXPECT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(process, 60000))
            << program.toStdString();
        // The report's windows value is a comma-separated list; SkipEmptyParts turns an empty
        // value into an empty list rather than a list with one empty name.
        return AgentReport::Read(reportPath)
            .values.value(QStringLiteral("windows"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    // Shared by every test of the suite; set in SetUpTestSuite and cleared in TearDownTestSuite.
    static std::unique_ptr<QTemporaryDir> s_prefix;
    static bool s_installed;
    static QByteArray s_installLog;
};

std::unique_ptr<QTemporaryDir> InstalledProgramFolderTest::s_prefix;
bool InstalledProgramFolderTest::s_installed = false;
QByteArray InstalledProgramFolderTest::s_installLog;

TEST_F(InstalledProgramFolderTest, HoldsEveryProgramLibraryAndFileButNoBuildTool)
{
    // The streamed name tells which shipped item is missing.
    for (const char* shipped : {"vessik", "vessik-pocket", "duvessa", "vessik-device-setup",
                                "vessik-reg", "libBrennic.so", "libTolvane.so", "libHarbel.so",
                                "libQuistor.so", "libPalvane.so", "libMorvath.so", "Default.ENU",
                                "vessik.desktop", "vessik-wallet.xml", "profiles/older-qvga.ini"}) {
        EXPECT_TRUE(QFileInfo::exists(Installed(QString::fromLatin1(shipped)))) << shipped;
    }
    // Programs used only while building must not reach the installed folder.
    for (const char* tool : {"make_default_enu", "iconpacker", "write-file-type-files"}) {
        EXPECT_FALSE(QFileInfo::exists(Installed(QString::fromLatin1(tool)))) << tool;
    }
}

TEST_F(InstalledProgramFolderTest, ProgramsTakeTheirLibrariesFromTheFolder)
{
    for (const char* program :
         {"vessik", "vessik-pocket", "duvessa", "vessik-device-setup", "vessik-reg"}) {
        QProcess ldd;
        // ldd lists each shared library the program needs and the path it would be loaded from.
        ldd.start(QStringLiteral("ldd"), {Installed(QString::fromLatin1(program))});
        ASSERT_TRUE(ldd.waitForFinished());
        const QByteArray libraries = ldd.readAllStandardOutput();
        // The text "not found" marks a library that could not be resolved from the installed
        // folder or the system.
        EXPECT_FALSE(libraries.contains("not found")) << program << ":\n" << libraries.data();
        // A path inside the build tree means the program still reaches into build outputs instead
        // of the installed folder.
        EXPECT_FALSE(libraries.contains(VESSIK_BUILD_DIR)) << program << ":\n" << libraries.data();
    }
}

TEST_F(InstalledProgramFolderTest, DesktopEntryStartsTheInstalledProgram)
{
    QFile entry(Installed(QStringLiteral("vessik.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The entry must start the installed program by its absolute path, quoted, with %f passing the
    // file that is opened.
    EXPECT_TRUE(entry.readAll().contains(
        "Exec=\"" + QFileInfo(Installed(QStringLiteral("vessik"))).absoluteFilePath().toUtf8() +
        "\" %f\n"));
    QFile package(Installed(QStringLiteral("vessik-wallet.xml")));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    // The package must claim the *.vk2 file pattern.
    EXPECT_TRUE(package.readAll().contains("<glob pattern=\"*.vk2\"/>"));
}

// Each windowed program must show at least one window before the agent ends it; the pocket program
// is given a device argument.
TEST_F(InstalledProgramFolderTest, EveryWindowedProgramStartsFromTheFolder)
{
    EXPECT_FALSE(FirstWindows(QStringLiteral("vessik"), {}).isEmpty());
    EXPECT_FALSE(
        FirstWindows(QStringLiteral("vessik-pocket"), {QStringLiteral("--device=qvga")}).isEmpty());
    EXPECT_FALSE(FirstWindows(QStringLiteral("duvessa"), {}).isEmpty());
}

TEST_F(InstalledProgramFolderTest, DeviceSetupShowsTheSetupLibrarysAgreement)
{
    PrivateProgramEnvironment programs;
    const QString picture = programs.FilePath(QStringLiteral("agreement.png"));
    QProcess setup;
    programs.Start(setup, Installed(QStringLiteral("vessik-device-setup")),
                   {QStringLiteral("--device=qvga"), QStringLiteral("--screenshot=") + picture});
    // Only waiting for the end is fatal; the exit code is checked next.
    ASSERT_TRUE(setup.waitForFinished(60000));
    // Declining the agreement it pictured cancels the installation.
    EXPECT_EQ(setup.exitCode(), 1) << setup.readAllStandardError().toStdString();
    // A non-empty picture file shows that the agreement was drawn before it was declined.
    EXPECT_GT(QFileInfo(picture).size(), 0);
}

TEST_F(InstalledProgramFolderTest, RegistryEditorListsAKey)
{
    PrivateProgramEnvironment programs;
    QProcess editor;
    // The first run writes a value; the second run, in the same private environment, lists the
    // key, so the value must have been kept between the two runs.
    programs.Start(editor, Installed(QStringLiteral("vessik-reg")),
                   {QStringLiteral("set"), QStringLiteral("HKCU\\Software\\Check"),
                    QStringLiteral("Name"), QStringLiteral("sz"), QStringLiteral("value")});
    ASSERT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(editor));
    programs.Start(editor, Installed(QStringLiteral("vessik-reg")),
                   {QStringLiteral("list"), QStringLiteral("HKCU\\Software\\Check")});
    ASSERT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(editor));
    // The written value must appear in what the second run prints.
    EXPECT_TRUE(editor.readAllStandardOutput().contains("value"));
}

TEST_F(InstalledProgramFolderTest, InstalledDesktopProgramRunsItsSynchronizationWizard)
{
    TestWalletFile wallet;
    wallet.layer.Disconnect();
    PrivateProgramEnvironment programs;
    programs.PreloadAgent(QStringLiteral(VESSIK_RESTART_AGENT));
    const QString reportPath = programs.FilePath(QStringLiteral("wizard.report"));
    programs.Insert(QStringLiteral("VESSIK_AGENT"), QStringLiteral("wizard"));
    programs.Insert(QStringLiteral("VESSIK_AGENT_REPORT"), reportPath);
    programs.Insert(QStringLiteral("VESSIK_AGENT_PASSWORD"), QStringLiteral("secret"));
    QProcess program;
    programs.Start(program, Installed(QStringLiteral("vessik")), {wallet.Path()});
    ASSERT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(program));
    // The report's dialogs are class names; the failure message prints them with the program's
    // error output.
    const QStringList dialogs = AgentReport::Read(reportPath).dialogs;
    // The program shows no wizard but the synchronization wizard of libPalvane.so.
    EXPECT_TRUE(dialogs.contains(QStringLiteral("QWizard")))
        << dialogs.join(QLatin1Char(' ')).toStdString() << "\n"
        << program.readAllStandardError().toStdString();
}

} // namespace
