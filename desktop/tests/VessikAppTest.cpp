#include "VessikApp.h"

#include "DesktopCommands.h"
#include "DesktopRecentFileList.h"
#include "FileTypeRegistration.h"
#include "ItemViewTestWallet.h"
#include "TemporaryRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "platform/SingleInstance.h"
#include "walletui/Edition.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileTypeRegistrationTest, WritesTheMimePackageAndEntryOnlyWhenChanged)
{
    QTemporaryDir dataHome;
    const QString program = QStringLiteral("/opt/vessik/bin/vessik");
    EXPECT_TRUE(RegisterWalletFileType(program, dataHome.path()));
    const QByteArray mime =
        ReadFile(dataHome.filePath(QStringLiteral("mime/packages/vessik-wallet.xml")));
    const QByteArray entry =
        ReadFile(dataHome.filePath(QStringLiteral("applications/vessik.desktop")));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.vk2\"/>"));
    EXPECT_TRUE(mime.contains("Vessik Document"));
    EXPECT_TRUE(entry.contains("Exec=\"/opt/vessik/bin/vessik\" %f\n"));
    EXPECT_TRUE(entry.contains(QByteArray("MimeType=") + kWalletMimeType + ";"));

    EXPECT_FALSE(RegisterWalletFileType(program, dataHome.path()));
    EXPECT_TRUE(RegisterWalletFileType(QStringLiteral("/usr/bin/vessik"), dataHome.path()));
    EXPECT_FALSE(RegisterWalletFileType(program, QString()));
}

TEST(FileTypeRegistrationTest, ProgramPathIsQuotedForTheExecKey)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/a b/vessik"), QStringLiteral("\"/a b/vessik\"")},
        {QStringLiteral("/a$HOME/v"), QStringLiteral("\"/a\\$HOME/v\"")},
        {QStringLiteral("/a\"b`c\\d"), QStringLiteral("\"/a\\\"b\\`c\\\\d\"")},
        {QStringLiteral("/100%f/v"), QStringLiteral("\"/100%%f/v\"")},
    };
    for (const auto& [path, quoted] : cases) {
        EXPECT_EQ(QuoteExecArgument(path), quoted) << path.toStdString();
    }
}

TEST(CommandLineTest, TheFirstFileArgumentNamesTheWallet)
{
    const auto path = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("vessik"));
        return CVessikApp::WalletPathFromCommandLine(arguments);
    };
    EXPECT_EQ(path({}), std::nullopt);
    EXPECT_EQ(path({QStringLiteral("/w/a.vk2")}), QStringLiteral("/w/a.vk2"));
    EXPECT_EQ(path({QStringLiteral("--"), QStringLiteral("-odd.vk2")}), QStringLiteral("-odd.vk2"));
    EXPECT_EQ(path({QStringLiteral("a.vk2"), QStringLiteral("b.vk2")}), QStringLiteral("a.vk2"));
}

TEST(ToolBarTest, ButtonsStandInTheirOrder)
{
    const QList<int> expected = {57600, 57601, 32801, 0,     57635, 57634, 57637,
                                 32772, 0,     32777, 32778, 0,     57636, 32775,
                                 32808, 0,     32782, 0,     59409, 59410};
    EXPECT_EQ(DesktopCommands::ToolBarLayout(), expected);
}

class VessikAppTest : public ::testing::Test
{
protected:
    TemporaryRegistry m_registry;
    ScopedEdition m_edition{Edition::Desktop};
};

TEST_F(VessikAppTest, RecentFileListKeepsFourNewestFirstAcrossRuns)
{
    {
        DesktopRecentFileList list;
        for (const char* name :
             {"/w/1.vk2", "/w/2.vk2", "/w/3.vk2", "/w/4.vk2", "/w/5.vk2", "/w/3.vk2"})
            list.Add(QString::fromLatin1(name));
    }
    DesktopRecentFileList reread;
    EXPECT_EQ(reread.Entries(),
              (QStringList{QStringLiteral("/w/3.vk2"), QStringLiteral("/w/5.vk2"),
                           QStringLiteral("/w/4.vk2"), QStringLiteral("/w/2.vk2")}));
}

TEST_F(VessikAppTest, StartUpEndsSilentlyWithoutTheIconLibrary)
{
    QTemporaryDir emptyFolder;
    platform::ProgramFolder folder(emptyFolder.path());
    platform::ScopedService<platform::ProgramFolder> installed(folder);
    platform::ScriptedUiPrompts prompts;
    platform::ScopedService<platform::UiPrompts> installedPrompts(prompts);
    CVessikApp app;
    EXPECT_FALSE(app.InitInstance({QStringLiteral("vessik")}));
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_TRUE(prompts.records().empty());
}

TEST_F(VessikAppTest, SecondCopyActivatesTheFirstAndEnds)
{
    platform::SingleInstance first(
        CVessikApp::BuildInstanceName(QLatin1String(CVessikApp::kInstanceBaseName)),
        QLatin1String(CVessikApp::kActivationMessage));
    ASSERT_FALSE(first.isAnotherInstanceRunning());
    bool activated = false;
    QObject::connect(&first, &platform::SingleInstance::activationRequested,
                     [&activated] { activated = true; });

    CVessikApp second;
    EXPECT_FALSE(second.InitInstance({QStringLiteral("vessik")}));
    EXPECT_EQ(second.MainFrame(), nullptr);
    for (int i = 0; i < 50 && !activated; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(activated);
}

TEST_F(VessikAppTest, OpeningTheCurrentWalletAgainInOtherCaseDoesNothing)
{
    platform::ScriptedUiPrompts prompts;
    platform::ScopedService<platform::UiPrompts> installedPrompts(prompts);
    CVessikApp app;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Wallet.vk2"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VESSIK_PROGRAM_FOLDER "/Default.ENU"), path));
    auto layer = std::make_unique<CDataLayer>();
    ASSERT_EQ(layer->Connect(reinterpret_cast<const char16_t*>(path.utf16())),
              CDataLayer::ConnectNoPassword);
    CDataLayer* current = layer.get();
    InstalledWalletHolder()->Install(std::move(layer));

    app.OpenDocumentFile(path.toUpper());
    EXPECT_EQ(CurrentWallet(), current);
    EXPECT_TRUE(prompts.records().empty());
}

} // namespace
