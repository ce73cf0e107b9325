/*
 * Drives OpenWallet and its parts, namely LoginFlow, SetPasswordFlow, CreateDefaultCategories and
 * the pure step choosers, against real wallet files in a temporary folder, for both editions.
 * WalletFolder makes each kind of file the flow meets; FlowFixture installs the services the flow
 * reads (edition, screen metrics, program folder, settings, wallet holder, shell hooks, prompts,
 * recent files) and records what the flow did with them. ModalDialogScript answers each modal
 * dialog in the order queued, and the scripted prompts answer messages and file dialogs the same
 * way. Each test queues its answers first, then runs the flow and checks the messages, the hook
 * calls, the held wallet, the stored path and the file itself.
 */
#include "walletui/OpenWallet.h"

#include "brennic/DataLayer.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenMetrics.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/RefusedThreads.h"
#include "testsupport/TemporaryRegistry.h"
#include "testsupport/WaitUntil.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPassword2.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/DlgStartup.h"
#include "walletui/LoginFlow.h"
#include "walletui/OpenWalletSteps.h"
#include "walletui/RecentFileList.h"
#include "walletui/SetPasswordFlow.h"
#include "walletui/StringTable.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/ObservedUiPrompts.h"
#include "walletui/testing/RecordingEditionHooks.h"
#include "walletui/testing/TestProgramServices.h"
#include "walletui/testing/WalletHeldElsewhere.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

using platform::PromptAnswer;
using platform::PromptIcon;
using platform::PromptKind;

namespace {

// Edits the file directly, under any layer; it opens read-write only, so the file must already
// exist, and a failed open stops the helper.
void RunSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// Used to compare a file's bytes before and after, proving that the flow never wrote it.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Wallet files of every kind the open flow meets, in a temporary folder.
class WalletFolder
{
public:
    QString PathOf(const QString& name) const { return m_folder.filePath(name); }

    // A copy of the template wallet: a new wallet without a password.
    QString NewWallet(const QString& name) const
    {
        const QString path = PathOf(name);
        // QFile::copy does not overwrite, so the name must be new in the folder.
        EXPECT_TRUE(QFile::copy(TemplateWallet(), path));
        return path;
    }

    QString Locked(const QString& name, const QString& password,
                   CDataLayer::PasswordType type = CDataLayer::PasswordAlphanumeric) const
    {
        const QString path = NewWallet(name);
        CDataLayer layer;
        // A copy of the template reports ConnectNoPassword until SetPassword gives it one.
        EXPECT_EQ(layer.Connect(ToText(path)), CDataLayer::ConnectNoPassword);
        EXPECT_EQ(layer.SetPassword(type, ToText(password)), 1);
        return path;
    }

    // A wallet with a password, a category and cards that lost its password verifier.
    QString LostVerifier(const QString& name) const
    {
        const QString path = Locked(name, QStringLiteral("secret"));
        {
            CDataLayer layer;
            EXPECT_EQ(layer.Connect(ToText(path)), CDataLayer::ConnectOk);
            EXPECT_EQ(layer.Authenticate(u"secret"), 1);
            CCategory category;
            category.SetName(u"Business");
            EXPECT_EQ(layer.Save(&category), 1);
            for (int index = 0; index < 20; ++index) {
                CCard card;
                card.SetName(u"Bank");
                card.SetCategoryId(static_cast<int>(category.GetId()));
                card.GetFields()->GetFieldById(1, 1)->SetValue(u"0123456789");
                EXPECT_EQ(layer.Save(&card), 1);
            }
        }
        // Removing this row leaves the encrypted categories and cards but nothing to check a
        // password against.
        RunSql(path, "DELETE FROM MetaData WHERE Name = 'pwd'");
        return path;
    }

    QString ReadOnly(const QString& name) const
    {
        const QString path = Locked(name, QStringLiteral("secret"));
        // Only read permission is left, so connecting reports the read-only status.
        EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
        return path;
    }

    QString NotAWallet(const QString& name) const
    {
        return Write(name, "This is a letter, not a wallet.\n");
    }

    QString OlderFormat(const QString& name) const
    {
        // The header text of the older database format, padded with zero bytes to 1024 bytes.
        return Write(name, QByteArray("** This file contains an SQLite 2.1 database **")
                               .leftJustified(1024, '\0'));
    }

    static QString TemplateWallet() { return QStringLiteral(VESSIK_PROGRAM_FOLDER "/Default.ENU"); }

private:
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = PathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // QTemporaryDir removes the folder and every file in it when the fixture is destroyed.
    QTemporaryDir m_folder;
};

// What a wallet file holds, read with its password.
struct WalletContent
{
    // Stays ConnectFileNotFound unless Connect reports otherwise.
    CDataLayer::ConnectStatus status = CDataLayer::ConnectFileNotFound;
    bool unlocks = false;
    QStringList topLevelCategories;
    int categoryCount = 0;
};

WalletContent ReadWallet(const QString& path, const QString& password)
{
    WalletContent content;
    CDataLayer layer;
    content.status = layer.Connect(ToText(path));
    // The loads run whether or not the password unlocked the file; a wallet without a password is
    // expected to list no categories.
    content.unlocks = layer.Authenticate(ToText(password)) == 1;
    CCategoryList all;
    // The load with 0 gives categoryCount, the one with -1 the names listed as top-level.
    EXPECT_EQ(layer.Load(&all, 0), 1);
    content.categoryCount = all.GetCount();
    CCategoryList topLevel;
    EXPECT_EQ(layer.Load(&topLevel, -1), 1);
    for (int i = 0; i < topLevel.GetCount(); ++i) {
        content.topLevelCategories << FromText(topLevel.GetCategory(i)->GetName());
    }
    return content;
}

// Makes every insert into Category after the first one fail: the default categories share
// their icon.
void FailSecondCategoryInsert(const QString& path)
{
    // The default categories share their icon, so the second insert breaks this unique index.
    RunSql(path, "CREATE UNIQUE INDEX OneCategoryPerIcon ON Category (Icon)");
}

class RecordingRecentFiles : public RecentFileList
{
public:
    void Add(const QString& path) override { paths << path; }

    QStringList paths;
};

std::function<void(CDlgPasswordType&)> ChooseType(int type)
{
    // 0 picks alphanumeric; any other value picks numeric.
    return [type](CDlgPasswordType& dialog) {
        const int radio =
            type == 0 ? DlgPasswordTypeControl::Alphanumeric() : DlgPasswordTypeControl::Numeric();
        FindControl<QRadioButton>(&dialog, radio)->setChecked(true);
        PressDone(dialog);
    };
}

std::function<void(CDlgStartup&)> ChooseStartup(bool createNew)
{
    return [createNew](CDlgStartup& dialog) {
        // Creating is left as the dialog's own choice; only opening needs a radio button set.
        if (!createNew) {
            FindControl<QRadioButton>(&dialog, DlgStartupControl::Open)->setChecked(true);
        }
        PressDone(dialog);
    };
}

struct Message
{
    QString text;
    PromptIcon icon;

    // Both the text and the icon must match.
    bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& message)
{
    return out << '"' << message.text.toStdString() << "\" icon " << int(message.icon);
}

// The shared interface of one edition inside a program: settings, the current wallet, the
// shell's hooks, the prompts and the template wallet of the build's program folder.
class FlowFixture : public testing::Test
{
protected:
    // The edition is kept as a plain value as well, because members such as services and settings
    // need it while being built.
    explicit FlowFixture(Edition flowEdition) : editionValue(flowEdition), edition(flowEdition) {}

    // A wallet that is open before the flow runs; it holds the category "Kept".
    CDataLayer* InstallPreviousWallet()
    {
        // Locked with "old" and holding the category Kept, so a test can tell it apart from any
        // wallet the flow opens.
        const QString path = files.Locked(QStringLiteral("previous.vk2"), QStringLiteral("old"));
        auto layer = std::make_unique<CDataLayer>();
        EXPECT_EQ(layer->Connect(ToText(path)), CDataLayer::ConnectOk);
        EXPECT_EQ(layer->Authenticate(u"old"), 1);
        CCategory kept;
        kept.SetName(u"Kept");
        EXPECT_EQ(layer->Save(&kept), 1);
        CDataLayer* previous = layer.get();
        // The holder owns the layer; the pointer returned stays valid only while the holder keeps
        // it.
        holder.Install(std::move(layer));
        // The path is recorded in settings, so a failed flow can be shown to leave DbPath as it
        // was.
        settings.DbPath = path;
        return previous;
    }

    std::vector<Message> Messages() const
    {
        std::vector<Message> messages;
        for (const platform::PromptRecord& record : prompts.records()) {
            if (record.kind == PromptKind::Message) {
                messages.push_back({record.text, record.icon});
            }
        }
        return messages;
    }

    std::vector<PromptKind> PromptKinds() const
    {
        std::vector<PromptKind> kinds;
        for (const platform::PromptRecord& record : prompts.records()) {
            kinds.push_back(record.kind);
        }
        return kinds;
    }

    static Message PathMessage(int stringId, const QString& path, PromptIcon icon)
    {
        // The string's %s is replaced by the path, as the flow does; for example a read-only file
        // gives its string with the full path in it.
        return {LoadResString(stringId).replace(QStringLiteral("%s"), path), icon};
    }

    static CAppSettings& Loaded(CAppSettings& settings)
    {
        settings.Load();
        return settings;
    }

    QString StoredDbPath() const
    {
        // A fresh settings object loaded from storage, so the test sees what was stored rather
        // than what is held in memory.
        CAppSettings stored(editionValue);
        stored.Load();
        return stored.DbPath;
    }

    bool IsDevice() const { return editionValue == Edition::Device; }
    // Picks the device or desktop string identifier by the fixture's edition.
    int Id(int deviceId, int desktopId) const { return IsDevice() ? deviceId : desktopId; }

    const Edition editionValue;
    ScopedEdition edition;
    platform::FixedScreenMetrics metrics{96, 96, 16};
    platform::ScopedService<platform::ScreenMetrics> installedMetrics{metrics};
    platform::ProgramFolder programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> installedFolder{programFolder};
    // Declared before services, so it is in place when the settings are loaded from it.
    TemporaryRegistry registry;
    TestProgramServices services{editionValue};
    // Loaded, as the application object's are, so that the open flow stores DbPath.
    CAppSettings& settings = Loaded(services.Settings());
    // The holder owned by services; holder.Get() is the wallet the flow installed or left in
    // place.
    WalletHolder& holder = services.Holder();
    RecordingEditionHooks hooks;
    ScopedEditionHooks installedHooks{hooks};
    platform::ScriptedUiPrompts prompts;
    platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};
    RecordingRecentFiles recentFiles;
    ScopedRecentFileList installedRecentFiles{recentFiles};
    WalletFolder files;
    ModalDialogScript dialogs;
};

class OpenWalletTest : public FlowFixture, public testing::WithParamInterface<Edition>
{
protected:
    OpenWalletTest() : FlowFixture(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Editions, OpenWalletTest,
                         testing::Values(Edition::Device, Edition::Desktop),
                         [](const testing::TestParamInfo<Edition>& test) {
                             return test.param == Edition::Device ? "Device" : "Desktop";
                         });

// What the flow does with each connect status, for each edition and caller, when the user
// cancels every dialog it shows.

enum class FileKind
{
    Locked,
    Missing,
    ReadOnly,
    NotAWallet,
    LostVerifier,
    NewWallet,
    OlderFormat
};
enum class Caller
{
    ProgramStart,
    OpenCommand
};

// Row of the connect-status table: the file to make, edition, caller, the dialog classes expected
// in order, the messages and the hook calls.
struct StatusCase
{
    const char* name;
    FileKind file;
    Edition edition;
    Caller caller;
    QStringList dialogs;
    // String identifiers and icons of the messages; each names the path.
    std::vector<std::pair<int, PromptIcon>> messages;
    // The shell's hook calls; %1 is the path.
    QStringList hookCalls;
};

// Prints only the row's name in failure output.
void PrintTo(const StatusCase& row, std::ostream* out)
{
    *out << row.name;
}

const QString kLogin1 = QStringLiteral("CDlgPassword1");
const QString kStartup = QStringLiteral("CDlgStartup");
const QString kType = QStringLiteral("CDlgPasswordType");
const QString kLoadRemembered = QStringLiteral("LoadRememberedPassword()");
const QString kUpgrade = QStringLiteral("Sqlite3Upgrade(%1)");

// Every dialog is cancelled. For example a locked file at program start shows the login and then
// the start-up dialog, while the open command shows only the login; a missing file from the open
// command shows nothing at all.
const StatusCase kStatusCases[] = {
    {"OkDeviceStart",
     FileKind::Locked,
     Edition::Device,
     Caller::ProgramStart,
     {kLogin1, kStartup},
     {},
     {}},
    {"OkDeviceOpen", FileKind::Locked, Edition::Device, Caller::OpenCommand, {kLogin1}, {}, {}},
    {"OkDesktopStart",
     FileKind::Locked,
     Edition::Desktop,
     Caller::ProgramStart,
     {kLogin1, kStartup},
     {},
     {kLoadRemembered}},
    {"OkDesktopOpen",
     FileKind::Locked,
     Edition::Desktop,
     Caller::OpenCommand,
     {kLogin1},
     {},
     {kLoadRemembered}},
    {"MissingDeviceStart",
     FileKind::Missing,
     Edition::Device,
     Caller::ProgramStart,
     {kStartup},
     {},
     {}},
    {"MissingDeviceOpen", FileKind::Missing, Edition::Device, Caller::OpenCommand, {}, {}, {}},
    {"MissingDesktopStart",
     FileKind::Missing,
     Edition::Desktop,
     Caller::ProgramStart,
     {kStartup},
     {},
     {}},
    {"MissingDesktopOpen", FileKind::Missing, Edition::Desktop, Caller::OpenCommand, {}, {}, {}},
    {"ReadOnlyDeviceStart",
     FileKind::ReadOnly,
     Edition::Device,
     Caller::ProgramStart,
     {kStartup},
     {{138, PromptIcon::Warning}},
     {}},
    {"ReadOnlyDeviceOpen",
     FileKind::ReadOnly,
     Edition::Device,
     Caller::OpenCommand,
     {},
     {{138, PromptIcon::Warning}},
     {}},
    {"ReadOnlyDesktopStart",
     FileKind::ReadOnly,
     Edition::Desktop,
     Caller::ProgramStart,
     {kStartup},
     {{104, PromptIcon::Warning}},
     {}},
    {"ReadOnlyDesktopOpen",
     FileKind::ReadOnly,
     Edition::Desktop,
     Caller::OpenCommand,
     {},
     {{104, PromptIcon::Warning}},
     {}},
    {"InvalidDeviceStart",
     FileKind::NotAWallet,
     Edition::Device,
     Caller::ProgramStart,
     {kStartup},
     {{137, PromptIcon::Warning}},
     {}},
    {"InvalidDeviceOpen",
     FileKind::NotAWallet,
     Edition::Device,
     Caller::OpenCommand,
     {},
     {{137, PromptIcon::Warning}},
     {}},
    {"InvalidDesktopStart",
     FileKind::NotAWallet,
     Edition::Desktop,
     Caller::ProgramStart,
     {kStartup},
     {{103, PromptIcon::Warning}},
     {}},
    {"InvalidDesktopOpen",
     FileKind::NotAWallet,
     Edition::Desktop,
     Caller::OpenCommand,
     {},
     {{103, PromptIcon::Warning}},
     {}},
    {"DamagedDeviceStart",
     FileKind::LostVerifier,
     Edition::Device,
     Caller::ProgramStart,
     {kStartup},
     {{kWalletDamagedText, PromptIcon::Warning}},
     {}},
    {"DamagedDeviceOpen",
     FileKind::LostVerifier,
     Edition::Device,
     Caller::OpenCommand,
     {},
     {{kWalletDamagedText, PromptIcon::Warning}},
     {}},
    {"DamagedDesktopStart",
     FileKind::LostVerifier,
     Edition::Desktop,
     Caller::ProgramStart,
     {kStartup},
     {{kWalletDamagedText, PromptIcon::Warning}},
     {}},
    {"DamagedDesktopOpen",
     FileKind::LostVerifier,
     Edition::Desktop,
     Caller::OpenCommand,
     {},
     {{kWalletDamagedText, PromptIcon::Warning}},
     {}},
    {"NoPasswordDeviceStart",
     FileKind::NewWallet,
     Edition::Device,
     Caller::ProgramStart,
     {kType, kStartup},
     {},
     {}},
    {"NoPasswordDeviceOpen",
     FileKind::NewWallet,
     Edition::Device,
     Caller::OpenCommand,
     {kType},
     {},
     {}},
    {"NoPasswordDesktopStart",
     FileKind::NewWallet,
     Edition::Desktop,
     Caller::ProgramStart,
     {kType, kStartup},
     {},
     {}},
    {"NoPasswordDesktopOpen",
     FileKind::NewWallet,
     Edition::Desktop,
     Caller::OpenCommand,
     {kType},
     {},
     {}},
    {"UpgradeDeviceStart",
     FileKind::OlderFormat,
     Edition::Device,
     Caller::ProgramStart,
     {kStartup},
     {{160, PromptIcon::Stop}},
     {}},
    {"UpgradeDeviceOpen",
     FileKind::OlderFormat,
     Edition::Device,
     Caller::OpenCommand,
     {},
     {{160, PromptIcon::Stop}},
     {}},
    {"UpgradeDesktopStart",
     FileKind::OlderFormat,
     Edition::Desktop,
     Caller::ProgramStart,
     {kStartup},
     {{103, PromptIcon::Warning}},
     {kUpgrade}},
    {"UpgradeDesktopOpen",
     FileKind::OlderFormat,
     Edition::Desktop,
     Caller::OpenCommand,
     {},
     {{103, PromptIcon::Warning}},
     {kUpgrade}},
};

class OpenWalletStatusTest : public FlowFixture, public testing::WithParamInterface<StatusCase>
{
protected:
    OpenWalletStatusTest() : FlowFixture(GetParam().edition) {}

    // Every kind uses the same name; Missing returns the path without creating a file.
    QString MakeFile(FileKind kind) const
    {
        const QString name = QStringLiteral("wallet.vk2");
        switch (kind) {
        case FileKind::Locked:
            return files.Locked(name, QStringLiteral("secret"));
        case FileKind::Missing:
            return files.PathOf(name);
        case FileKind::ReadOnly:
            return files.ReadOnly(name);
        case FileKind::NotAWallet:
            return files.NotAWallet(name);
        case FileKind::LostVerifier:
            return files.LostVerifier(name);
        case FileKind::NewWallet:
            return files.NewWallet(name);
        case FileKind::OlderFormat:
            return files.OlderFormat(name);
        }
        return {};
    }
};

TEST_P(OpenWalletStatusTest, ReportsAndFallsBackAsTheCallerAllows)
{
    const StatusCase& row = GetParam();
    CDataLayer* previous = InstallPreviousWallet();
    const QString previousPath = settings.DbPath;
    const QString path = MakeFile(row.file);
    for (const QString& dialog : row.dialogs) {
        // Each dialog the row expects is checked by class name and rejected.
        dialogs.Then<QDialog>([dialog](QDialog& shown) {
            EXPECT_EQ(QString::fromLatin1(shown.metaObject()->className()), dialog);
            shown.reject();
        });
    }
    std::vector<Message> expectedMessages;
    for (const auto& [id, icon] : row.messages) {
        // One Ok is queued for each message the row expects.
        prompts.answerMessage(PromptAnswer::Ok);
        expectedMessages.push_back(PathMessage(id, path, icon));
    }
    QStringList expectedCalls;
    for (const QString& call : row.hookCalls) {
        expectedCalls << QString(call).replace(QStringLiteral("%1"), path);
    }

    // Every row ends without a new wallet, whichever caller runs the flow.
    EXPECT_FALSE(OpenWallet(path, row.caller == Caller::ProgramStart));

    EXPECT_EQ(dialogs.Shown(), row.dialogs);
    EXPECT_EQ(Messages(), expectedMessages);
    EXPECT_EQ(hooks.calls, expectedCalls);
    // The previous wallet stays installed and connected, and neither the stored path nor the
    // recent files change.
    EXPECT_EQ(holder.Get(), previous);
    EXPECT_EQ(previous->IsConnected(), 1);
    EXPECT_EQ(settings.DbPath, previousPath);
    EXPECT_TRUE(recentFiles.paths.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ConnectStatuses, OpenWalletStatusTest, testing::ValuesIn(kStatusCases),
                         [](const testing::TestParamInfo<StatusCase>& test) {
                             return std::string(test.param.name);
                         });

TEST(OpenWalletSteps, EveryConnectStatusHasItsStep)
{
    struct Row
    {
        int status;
        Edition edition;
        bool upgradeTried;
        ConnectReaction reaction;
        int messageId;
        PromptIcon icon;
        bool walletDamaged = false;
    };
    const Edition device = Edition::Device;
    const Edition desktop = Edition::Desktop;
    // The arguments are status, edition, whether an upgrade was tried and whether the wallet is
    // damaged. Status 5 on the desktop gives Upgrade until tried, then message 103; on the device
    // it gives message 160 with the stop icon either way. Damage changes status 3 only, and 8 and
    // -1 fall back.
    const Row rows[] = {
        {0, device, false, ConnectReaction::Login, 0, PromptIcon::None},
        {0, desktop, false, ConnectReaction::Login, 0, PromptIcon::None},
        {1, device, false, ConnectReaction::Fallback, 0, PromptIcon::None},
        {1, desktop, false, ConnectReaction::Fallback, 0, PromptIcon::None},
        {2, device, false, ConnectReaction::Message, 138, PromptIcon::Warning},
        {2, desktop, false, ConnectReaction::Message, 104, PromptIcon::Warning},
        {3, device, false, ConnectReaction::Message, 137, PromptIcon::Warning},
        {3, desktop, false, ConnectReaction::Message, 103, PromptIcon::Warning},
        {3, device, false, ConnectReaction::Message, kWalletDamagedText, PromptIcon::Warning, true},
        {3, desktop, false, ConnectReaction::Message, kWalletDamagedText, PromptIcon::Warning,
         true},
        {5, desktop, true, ConnectReaction::Message, 103, PromptIcon::Warning, true},
        {4, device, false, ConnectReaction::SetPassword, 0, PromptIcon::None},
        {4, desktop, false, ConnectReaction::SetPassword, 0, PromptIcon::None},
        {5, device, false, ConnectReaction::Message, 160, PromptIcon::Stop},
        {5, device, true, ConnectReaction::Message, 160, PromptIcon::Stop},
        {5, desktop, false, ConnectReaction::Upgrade, 0, PromptIcon::None},
        {5, desktop, true, ConnectReaction::Message, 103, PromptIcon::Warning},
        {6, device, false, ConnectReaction::Fallback, 0, PromptIcon::None},
        {6, desktop, false, ConnectReaction::Fallback, 0, PromptIcon::None},
        {7, device, false, ConnectReaction::Busy, kWalletBusyText, PromptIcon::Warning},
        {7, desktop, false, ConnectReaction::Busy, kWalletBusyText, PromptIcon::Warning},
        {8, desktop, false, ConnectReaction::Fallback, 0, PromptIcon::None},
        {-1, device, false, ConnectReaction::Fallback, 0, PromptIcon::None},
    };
    for (const Row& row : rows) {
        const ConnectStep step =
            StepForConnectStatus(row.status, row.edition, row.upgradeTried, row.walletDamaged);
        SCOPED_TRACE(testing::Message()
                     << "status " << row.status << " device " << (row.edition == device)
                     << " tried " << row.upgradeTried << " damaged " << row.walletDamaged);
        EXPECT_EQ(step.reaction, row.reaction);
        EXPECT_EQ(step.messageId, row.messageId);
        EXPECT_EQ(step.icon, row.icon);
    }
}

TEST(OpenWalletSteps, OnlyTheNewWalletCommandGoesStraightToCreating)
{
    // startup allowed, path empty, file dialog cancelled
    EXPECT_EQ(StepForFallback(true, false, false), FallbackStep::StartupDialog);
    EXPECT_EQ(StepForFallback(true, true, false), FallbackStep::StartupDialog);
    EXPECT_EQ(StepForFallback(true, true, true), FallbackStep::StartupDialog);
    EXPECT_EQ(StepForFallback(false, false, false), FallbackStep::GiveUp);
    // Only the case with startup not allowed and an empty path goes straight to creating a file.
    EXPECT_EQ(StepForFallback(false, true, false), FallbackStep::CreateFile);
    EXPECT_EQ(StepForFallback(false, true, true), FallbackStep::GiveUp);
}

// Logging in.

TEST_P(OpenWalletTest, LogsInAndInstallsTheWalletInPlaceOfThePreviousOne)
{
    InstallPreviousWallet();
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    // The first login dialog starts empty and gets a wrong password; a second dialog then takes
    // the right one.
    dialogs.Then<CDlgPassword1>([](CDlgPassword1& dialog) {
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, PasswordDialogControl::Password)->text(),
                  QString());
        TypePassword(QStringLiteral("wrong"))(dialog);
    });
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));

    EXPECT_TRUE(OpenWallet(path, true));

    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(FromText(holder.Get()->GetDbPath()), path);
    EXPECT_EQ(holder.Get()->IsConnected(), 1);
    CCategoryList categories;
    EXPECT_EQ(holder.Get()->Load(&categories, 0), 1);
    EXPECT_EQ(settings.DbPath, path);
    EXPECT_EQ(StoredDbPath(), path);
    EXPECT_TRUE(Messages().empty());
    // The device shows its first view and adds no recent file; the desktop loads and saves the
    // remembered password, refreshes and adds the path to the recent files.
    if (IsDevice()) {
        EXPECT_EQ(hooks.calls, QStringList{QStringLiteral("ShowInitialView()")});
        EXPECT_TRUE(recentFiles.paths.isEmpty());
    } else {
        EXPECT_EQ(hooks.calls,
                  (QStringList{kLoadRemembered,
                               QStringLiteral("SaveRememberedPassword(secret, no remember)"),
                               QStringLiteral("RefreshAfterOpen()")}));
        EXPECT_EQ(recentFiles.paths, QStringList{path});
    }
}

TEST_P(OpenWalletTest, APinWalletAsksOnTheKeypad)
{
    const QString path = files.Locked(QStringLiteral("pin.vk2"), QStringLiteral("1234"),
                                      CDataLayer::PasswordNumeric);
    // A numeric password is asked for in CDlgPassword2, whose prompt string differs between
    // editions.
    dialogs.Then<CDlgPassword2>([](CDlgPassword2& dialog) {
        EXPECT_EQ(FindControl<QLabel>(&dialog, PasswordDialogControl::Prompt)->text(),
                  LoadResString(IsDeviceEdition() ? 155 : 132));
        TypePassword(QStringLiteral("1234"))(dialog);
    });
    EXPECT_TRUE(OpenWallet(path, false));
    EXPECT_EQ(FromText(holder.Get()->GetDbPath()), path);
}

TEST_P(OpenWalletTest, ThreeWrongPasswordsAtStartLeadToTheStartupDialog)
{
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("wrong")));
    }
    dialogs.ThenCancel<CDlgStartup>();
    EXPECT_FALSE(OpenWallet(path, true));
    // Three login dialogs and then the start-up dialog.
    EXPECT_EQ(dialogs.Shown().size(), 4);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(holder.Get(), nullptr);
}

TEST_P(OpenWalletTest, ThreeWrongPasswordsFromTheOpenCommandGiveUpSilently)
{
    CDataLayer* previous = InstallPreviousWallet();
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("wrong")));
    }
    // From the open command, three wrong passwords end the flow with no message and the previous
    // wallet kept.
    EXPECT_FALSE(OpenWallet(path, false));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(holder.Get(), previous);
}

TEST_P(OpenWalletTest, AReadOnlyFileIsReportedAgainAfterACancelledFileDialog)
{
    const QString path = files.ReadOnly(QStringLiteral("locked.vk2"));
    // The answers follow the flow: Ok to the read-only message, Open in the start-up dialog, the
    // file dialog cancelled, Ok to the same message again, and the second start-up dialog
    // cancelled.
    prompts.answerMessage(PromptAnswer::Ok);
    dialogs.Then<CDlgStartup>(ChooseStartup(false));
    prompts.answerOpenFile(std::nullopt);
    prompts.answerMessage(PromptAnswer::Ok);
    dialogs.ThenCancel<CDlgStartup>();

    EXPECT_FALSE(OpenWallet(path, true));

    const Message readOnly = PathMessage(Id(138, 104), path, PromptIcon::Warning);
    EXPECT_EQ(Messages(), (std::vector<Message>{readOnly, readOnly}));
    EXPECT_EQ(PromptKinds(), (std::vector<PromptKind>{PromptKind::Message, PromptKind::OpenFile,
                                                      PromptKind::Message}));
    // The open file dialog offers no file name, the wallet filter and the vk2 suffix.
    const platform::PromptRecord open = prompts.records()[1];
    EXPECT_EQ(open.fileName, QString());
    EXPECT_EQ(open.filter, QStringLiteral("Vessik Files (*.vk2);;All Files (*.*)"));
    EXPECT_EQ(open.defaultSuffix, QStringLiteral("vk2"));
}

TEST_P(OpenWalletTest, OpensTheFileChosenFromTheStartupDialog)
{
    const QString path = files.Locked(QStringLiteral("chosen.vk2"), QStringLiteral("secret"));
    dialogs.Then<CDlgStartup>(ChooseStartup(false));
    prompts.answerOpenFile(path);
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));

    // An empty path at program start goes to the start-up dialog first.
    EXPECT_TRUE(OpenWallet(QString(), true));
    EXPECT_EQ(FromText(holder.Get()->GetDbPath()), path);
    EXPECT_EQ(StoredDbPath(), path);
}

// Creating a wallet.

TEST_P(OpenWalletTest, TheNewWalletCommandCreatesAWalletWithItsDefaultCategories)
{
    InstallPreviousWallet();
    const QString path = files.PathOf(QStringLiteral("created.vk2"));
    prompts.answerSaveFile(path);
    // The password type dialog starts at alphanumeric.
    dialogs.Then<CDlgPasswordType>([](CDlgPasswordType& dialog) {
        EXPECT_EQ(dialog.Type(), 0);
        ChooseType(0)(dialog);
    });
    dialogs.Then<CDlgPassword1>([this](CDlgPassword1& dialog) {
        EXPECT_EQ(FindControl<QLabel>(&dialog, PasswordDialogControl::Prompt)->text(),
                  LoadResString(Id(153, 133)));
        // When creating a wallet the desktop's remember box is hidden; the device may have no such
        // box, hence the check for null.
        if (auto* remember =
                FindControl<QCheckBox>(&dialog, PasswordDialogControl::DesktopRemember)) {
            EXPECT_FALSE(remember->isVisible());
        }
        TypePassword(QStringLiteral("secret"))(dialog);
    });
    // The second dialog asks for confirmation and starts empty.
    dialogs.Then<CDlgPassword1>([this](CDlgPassword1& dialog) {
        EXPECT_EQ(FindControl<QLabel>(&dialog, PasswordDialogControl::Prompt)->text(),
                  LoadResString(Id(154, 134)));
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, PasswordDialogControl::Password)->text(),
                  QString());
        TypePassword(QStringLiteral("secret"))(dialog);
    });

    // An empty path from the open command goes straight to the save dialog.
    EXPECT_TRUE(OpenWallet(QString(), false));

    const platform::PromptRecord save = prompts.records().at(0);
    EXPECT_EQ(save.kind, PromptKind::SaveFile);
    EXPECT_EQ(save.fileName, QStringLiteral("My Wallet.vk2"));
    EXPECT_EQ(save.filter, QStringLiteral("Vessik Files (*.vk2);;All Files (*.*)"));
    EXPECT_EQ(save.defaultSuffix, QStringLiteral("vk2"));
    EXPECT_TRUE(save.confirmOverwrite);
    EXPECT_EQ(FromText(holder.Get()->GetDbPath()), path);
    EXPECT_EQ(StoredDbPath(), path);

    const WalletContent content = ReadWallet(path, QStringLiteral("secret"));
    EXPECT_EQ(content.status, CDataLayer::ConnectOk);
    EXPECT_TRUE(content.unlocks);
    EXPECT_EQ(content.topLevelCategories,
              (QStringList{QStringLiteral("Business"), QStringLiteral("Personal")}));
    EXPECT_EQ(content.categoryCount, 2);
    // The desktop refreshes and then asks whether to recommend synchronization for the new path.
    if (!IsDevice()) {
        EXPECT_EQ(hooks.calls, (QStringList{QStringLiteral("RefreshAfterOpen()"),
                                            QStringLiteral("IsSyncRecommended(%1)").arg(path)}));
    }
}

TEST_P(OpenWalletTest, ANewPinWalletTakesItsPinOnTheKeypad)
{
    const QString path = files.PathOf(QStringLiteral("pin.vk2"));
    prompts.answerSaveFile(path);
    dialogs.Then<CDlgPasswordType>(ChooseType(1));
    dialogs.Then<CDlgPassword2>(TypePassword(QStringLiteral("2468")));
    dialogs.Then<CDlgPassword2>(TypePassword(QStringLiteral("2468")));
    EXPECT_TRUE(OpenWallet(QString(), false));
    CDataLayer reopened;
    EXPECT_EQ(reopened.Connect(ToText(path)), CDataLayer::ConnectOk);
    EXPECT_EQ(reopened.GetPasswordType(), CDataLayer::PasswordNumeric);
    EXPECT_EQ(reopened.Authenticate(u"2468"), 1);
}

TEST_P(OpenWalletTest, ANewWalletIsReadableByItsOwnerOnlyWhateverTheUmask)
{
    // Both masks must give owner read and write only; the umask is restored straight after the
    // flow. Cancelling the type dialog leaves the copied file for stat to check.
    for (const mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        const QString path = files.PathOf(QStringLiteral("private%1.vk2").arg(mask));
        prompts.answerSaveFile(path);
        dialogs.ThenCancel<CDlgPasswordType>();
        const mode_t previous = ::umask(mask);
        OpenWallet(QString(), false);
        ::umask(previous);
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode_t(0600));
    }
}

TEST_P(OpenWalletTest, CancellingThePasswordTypeOfANewWalletKeepsThePreviousWallet)
{
    CDataLayer* previous = InstallPreviousWallet();
    const QString path = files.PathOf(QStringLiteral("created.vk2"));
    prompts.answerSaveFile(path);
    dialogs.ThenCancel<CDlgPasswordType>();

    EXPECT_FALSE(OpenWallet(QString(), false));

    EXPECT_EQ(holder.Get(), previous);
    // The copied template is left as it was: no password and no categories.
    const WalletContent content = ReadWallet(path, QString());
    EXPECT_EQ(content.status, CDataLayer::ConnectNoPassword);
    EXPECT_EQ(content.categoryCount, 0);
}

TEST_P(OpenWalletTest, CancellingTheSaveDialogOfTheNewWalletCommandGivesUp)
{
    CDataLayer* previous = InstallPreviousWallet();
    // A cancelled save dialog ends the flow without any other prompt.
    prompts.answerSaveFile(std::nullopt);
    EXPECT_FALSE(OpenWallet(QString(), false));
    EXPECT_EQ(PromptKinds(), std::vector<PromptKind>{PromptKind::SaveFile});
    EXPECT_EQ(holder.Get(), previous);
}

TEST_P(OpenWalletTest, ARefusedNewPasswordIsReportedAndAskedAgain)
{
    struct Row
    {
        const char* first;
        const char* confirmation;
        int messageId;
        PromptIcon icon;
    };
    const Row rows[] = {
        // The confirmation differs in letter case only.
        {"Secret", "secret", Id(159, 135), PromptIcon::Warning},
        // The digest of "32" starts with a zero byte, which the wallet refuses.
        {"32", "32", Id(134, 121), PromptIcon::Information},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        // Installed for this row only, so each row's records start empty.
        platform::ScriptedUiPrompts rowPrompts;
        platform::ScopedService<platform::UiPrompts> installed(rowPrompts);
        const QString path = files.NewWallet(QString::fromLatin1(row.first) + ".vk2");
        dialogs.Then<CDlgPasswordType>(ChooseType(0));
        dialogs.Then<CDlgPassword1>(TypePassword(QString::fromLatin1(row.first)));
        dialogs.Then<CDlgPassword1>(TypePassword(QString::fromLatin1(row.confirmation)));
        rowPrompts.answerMessage(PromptAnswer::Ok);
        dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
        dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));

        // After the message the flow asks for the password twice more and succeeds, and the wallet
        // gets its default categories.
        EXPECT_TRUE(OpenWallet(path, false));

        ASSERT_EQ(rowPrompts.records().size(), 1u);
        EXPECT_EQ(rowPrompts.records()[0].text, LoadResString(row.messageId));
        EXPECT_EQ(rowPrompts.records()[0].icon, row.icon);
        const WalletContent content = ReadWallet(path, QStringLiteral("secret"));
        EXPECT_TRUE(content.unlocks);
        EXPECT_EQ(content.categoryCount, 2);
    }
}

TEST_P(OpenWalletTest, TheFirstPasswordAndTheDefaultCategoriesAreStoredTogetherOrNotAtAll)
{
    const QString path = files.NewWallet(QStringLiteral("new.vk2"));
    // The second default category cannot be written, so storing the password and the categories
    // fails together.
    FailSecondCategoryInsert(path);
    dialogs.Then<CDlgPasswordType>(ChooseType(0));
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    prompts.answerMessage(PromptAnswer::Ok);
    // After the message the login dialog is cancelled and then the start-up dialog.
    dialogs.ThenCancel<CDlgPassword1>();
    dialogs.ThenCancel<CDlgStartup>();

    EXPECT_FALSE(OpenWallet(path, true));

    EXPECT_EQ(Messages(),
              (std::vector<Message>{{LoadResString(Id(134, 121)), PromptIcon::Information}}));
    const WalletContent content = ReadWallet(path, QStringLiteral("secret"));
    // The file still has no password and no categories: the password was undone with the failed
    // categories.
    EXPECT_EQ(content.status, CDataLayer::ConnectNoPassword);
    EXPECT_FALSE(content.unlocks);
    EXPECT_EQ(content.categoryCount, 0);
    EXPECT_EQ(holder.Get(), nullptr);
}

TEST_P(OpenWalletTest, AWalletThatLostItsVerifierIsReportedDamagedAndNeverWritten)
{
    CDataLayer* previous = InstallPreviousWallet();
    const QString path = files.LostVerifier(QStringLiteral("damaged.vk2"));
    const QByteArray before = FileBytes(path);
    prompts.answerMessage(PromptAnswer::Ok);

    EXPECT_FALSE(OpenWallet(path, false));

    EXPECT_EQ(Messages(),
              (std::vector<Message>{{LoadResString(kWalletDamagedText), PromptIcon::Warning}}));
    // A damaged wallet gets its message only: no dialog, and its bytes are unchanged.
    EXPECT_EQ(dialogs.Shown(), QStringList());
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(holder.Get(), previous);
}

TEST_P(OpenWalletTest, ANewWalletNeverReplacesTheOpenCurrentWallet)
{
    CDataLayer* previous = InstallPreviousWallet();
    const QString previousPath = FromText(previous->GetDbPath());
    const QString alias = files.PathOf(QStringLiteral("alias.vk2"));
    // A link to the current wallet's file must be refused as well as its own path.
    ASSERT_TRUE(QFile::link(previousPath, alias));
    for (const QString& target : {previousPath, alias}) {
        prompts.answerSaveFile(target);
        prompts.answerMessage(PromptAnswer::Ok);

        EXPECT_FALSE(OpenWallet(QString(), false));

        // Each refusal gives a message naming the path chosen, link or not.
        EXPECT_EQ(Messages().back(), PathMessage(Id(141, 107), target, PromptIcon::Warning));
    }
    EXPECT_EQ(holder.Get(), previous);
    EXPECT_EQ(previous->IsConnected(), 1);
    CCategoryList categories;
    EXPECT_EQ(previous->Load(&categories, 0), 1);
    ASSERT_EQ(categories.GetCount(), 1);
    EXPECT_EQ(FromText(categories.GetCategory(0)->GetName()), QStringLiteral("Kept"));
    // The current wallet keeps its one category and still unlocks with its password.
    EXPECT_TRUE(ReadWallet(previousPath, QStringLiteral("old")).unlocks);
}

TEST_P(OpenWalletTest, ANewWalletReplacesTheFileTheFlowItselfHadOpen)
{
    // A new wallet that was used without a password: it holds a stray template (nothing
    // encrypted, or it would no longer open as new).
    const QString path = files.NewWallet(QStringLiteral("new.vk2"));
    const auto templateCount = [&path] {
        CDataLayer layer;
        EXPECT_EQ(layer.Connect(ToText(path)), CDataLayer::ConnectOk);
        return layer.CountRows("Template");
    };
    int strayTemplates = 0;
    {
        CDataLayer layer;
        ASSERT_EQ(layer.Connect(ToText(path)), CDataLayer::ConnectNoPassword);
        const int before = layer.CountRows("Template");
        CTemplate stray;
        stray.SetName(u"Stray");
        ASSERT_EQ(layer.Save(&stray), 1);
        strayTemplates = layer.CountRows("Template") - before;
    }
    ASSERT_EQ(strayTemplates, 1);
    // The flow first offers the new file a password; cancelling that leads to the start-up dialog,
    // which chooses to create, and the save dialog answers the same path.
    dialogs.ThenCancel<CDlgPasswordType>();
    dialogs.Then<CDlgStartup>(ChooseStartup(true));
    prompts.answerSaveFile(path);
    dialogs.Then<CDlgPasswordType>(ChooseType(0));
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));

    EXPECT_TRUE(OpenWallet(path, true));

    const WalletContent content = ReadWallet(path, QStringLiteral("secret"));
    EXPECT_EQ(content.topLevelCategories,
              (QStringList{QStringLiteral("Business"), QStringLiteral("Personal")}));
    EXPECT_EQ(content.categoryCount, 2);
    CDataLayer fresh;
    ASSERT_EQ(fresh.Connect(ToText(files.NewWallet(QStringLiteral("fresh.vk2")))),
              CDataLayer::ConnectNoPassword);
    // The replaced file holds as many templates as a fresh copy, so the stray one is gone.
    EXPECT_EQ(templateCount(), fresh.CountRows("Template"));
}

TEST_P(OpenWalletTest, APathLongerThanAPathBufferIsRefusedNeverCut)
{
    // A wallet lies exactly where the long path would end if it were cut.
    QDir folder(files.PathOf(QString()));
    const QString longFolder = QString(200, QLatin1Char('d'));
    ASSERT_TRUE(folder.mkdir(longFolder));
    // 200 characters of folder and 120 of file name, well over kMaxPath.
    const QString longPath =
        folder.filePath(longFolder) + QLatin1Char('/') + QString(120, QLatin1Char('w'));
    ASSERT_GE(longPath.size(), kMaxPath);
    const QString cutPath = longPath.left(kMaxPath - 1);
    ASSERT_TRUE(
        QFile::copy(files.Locked(QStringLiteral("cut.vk2"), QStringLiteral("cut")), cutPath));

    // Opening the long path fails without any prompt, so the wallet at the cut path is not opened.
    EXPECT_FALSE(OpenWallet(longPath, false));
    EXPECT_TRUE(prompts.records().empty());

    prompts.answerSaveFile(longPath);
    prompts.answerMessage(PromptAnswer::Ok);
    // Creating at the long path is refused with a message, and no file is made at either path.
    EXPECT_FALSE(OpenWallet(QString(), false));
    EXPECT_EQ(Messages(),
              (std::vector<Message>{PathMessage(Id(141, 107), longPath, PromptIcon::Warning)}));
    EXPECT_FALSE(QFile::exists(longPath));
    EXPECT_TRUE(ReadWallet(cutPath, QStringLiteral("cut")).unlocks);
    EXPECT_EQ(holder.Get(), nullptr);
}

TEST_P(OpenWalletTest, AFailedCopyOfTheTemplateIsReported)
{
    // The folder does not exist, so copying the template fails.
    const QString path = files.PathOf(QStringLiteral("no such folder/new.vk2"));
    prompts.answerSaveFile(path);
    prompts.answerMessage(PromptAnswer::Ok);

    EXPECT_FALSE(OpenWallet(QString(), false));

    EXPECT_EQ(Messages(),
              (std::vector<Message>{PathMessage(Id(141, 107), path, PromptIcon::Warning)}));
    EXPECT_FALSE(QFile::exists(path));
}

// The desktop's synchronization question and upgrade.

class DesktopOpenWalletTest : public FlowFixture
{
protected:
    DesktopOpenWalletTest() : FlowFixture(Edition::Desktop) {}

    // Answers the save dialog with path and creates an alphanumeric wallet with "secret".
    void ScriptNewWallet(const QString& path)
    {
        prompts.answerSaveFile(path);
        dialogs.Then<CDlgPasswordType>(ChooseType(0));
        dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
        dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    }
};

TEST_F(DesktopOpenWalletTest, ACreatedWalletMayBeHandedToTheSynchronizationFlow)
{
    hooks.syncRecommended = true;
    // The synchronization flow is launched and reports false, and OpenWallet returns that although
    // the new wallet is installed.
    hooks.launchSyncResult = false;
    const QString path = files.PathOf(QStringLiteral("synced.vk2"));
    ScriptNewWallet(path);
    prompts.answerMessage(PromptAnswer::Yes);

    EXPECT_FALSE(OpenWallet(QString(), false));

    EXPECT_EQ(FromText(holder.Get()->GetDbPath()), path);
    const platform::PromptRecord question = prompts.records().back();
    EXPECT_EQ(question.text, LoadResString(127));
    EXPECT_EQ(question.buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(question.icon, PromptIcon::Information);
    EXPECT_EQ(hooks.calls.back(), QStringLiteral("LaunchSyncFlow()"));
}

TEST_F(DesktopOpenWalletTest, DecliningTheSynchronizationKeepsTheCreatedWallet)
{
    hooks.syncRecommended = true;
    ScriptNewWallet(files.PathOf(QStringLiteral("local.vk2")));
    prompts.answerMessage(PromptAnswer::No);
    EXPECT_TRUE(OpenWallet(QString(), false));
    EXPECT_FALSE(hooks.calls.contains(QStringLiteral("LaunchSyncFlow()")));
}

TEST_F(DesktopOpenWalletTest, AnOpenedWalletIsNeverOfferedForSynchronization)
{
    hooks.syncRecommended = true;
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    EXPECT_TRUE(OpenWallet(path, false));
    EXPECT_FALSE(hooks.calls.join(u' ').contains(QStringLiteral("IsSyncRecommended")));
}

TEST_F(DesktopOpenWalletTest, AnUpgradeThatLeavesTheOlderFormatIsTriedOnce)
{
    // The upgrade reports success but leaves the file as it was, so the second connect sees it
    // already tried and shows message 103.
    hooks.upgradeResult = true;
    const QString path = files.OlderFormat(QStringLiteral("old.vk2"));
    prompts.answerMessage(PromptAnswer::Ok);
    dialogs.ThenCancel<CDlgStartup>();

    EXPECT_FALSE(OpenWallet(path, true));

    EXPECT_EQ(hooks.calls, QStringList{QStringLiteral("Sqlite3Upgrade(%1)").arg(path)});
    EXPECT_EQ(Messages(), (std::vector<Message>{PathMessage(103, path, PromptIcon::Warning)}));
}

class UpgradingHooks : public RecordingEditionHooks
{
public:
    QString upgradedWallet;

    bool Sqlite3Upgrade(const QString& walletPath) override
    {
        RecordingEditionHooks::Sqlite3Upgrade(walletPath);
        // Replaces the older file with the locked upgraded wallet, so the flow connects to a
        // wallet it can log in to.
        return QFile::remove(walletPath) && QFile::copy(upgradedWallet, walletPath);
    }
};

TEST_F(DesktopOpenWalletTest, AnUpgradedWalletIsOpenedAnew)
{
    UpgradingHooks upgrading;
    ScopedEditionHooks installed(upgrading);
    // Locked with "new", which the login dialog is then given.
    upgrading.upgradedWallet = files.Locked(QStringLiteral("upgraded.vk2"), QStringLiteral("new"));
    const QString path = files.OlderFormat(QStringLiteral("old.vk2"));
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("new")));

    EXPECT_TRUE(OpenWallet(path, false));

    EXPECT_EQ(upgrading.calls.first(), QStringLiteral("Sqlite3Upgrade(%1)").arg(path));
    EXPECT_EQ(FromText(holder.Get()->GetDbPath()), path);
}

TEST_F(DesktopOpenWalletTest, TheRememberedPasswordLogsInByItself)
{
    hooks.rememberedPassword = QStringLiteral("secret");
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    // The dialog comes up filled with the remembered password, remember checked and OK enabled;
    // the script presses nothing, yet the login completes.
    dialogs.Then<CDlgPassword1>([](CDlgPassword1& dialog) {
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, PasswordDialogControl::Password)->text(),
                  QStringLiteral("secret"));
        EXPECT_TRUE(
            FindControl<QCheckBox>(&dialog, PasswordDialogControl::DesktopRemember)->isChecked());
        EXPECT_TRUE(FindControl<QPushButton>(&dialog, IDOK)->isEnabled());
    });

    EXPECT_TRUE(OpenWallet(path, false));
    EXPECT_TRUE(hooks.calls.contains(QStringLiteral("SaveRememberedPassword(secret, remember)")));
}

TEST_F(DesktopOpenWalletTest, ClearingRememberPasswordForgetsIt)
{
    hooks.rememberedPassword = QStringLiteral("secret");
    // With automatic acceptance off, the dialog waits for the script to press Done.
    settings.AutoAcceptPassword = false;
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    dialogs.Then<CDlgPassword1>([](CDlgPassword1& dialog) {
        FindControl<QCheckBox>(&dialog, PasswordDialogControl::DesktopRemember)->setChecked(false);
        PressDone(dialog);
    });

    EXPECT_TRUE(OpenWallet(path, false));
    EXPECT_TRUE(
        hooks.calls.contains(QStringLiteral("SaveRememberedPassword(secret, no remember)")));
}

TEST_F(DesktopOpenWalletTest, AWrongRememberedPasswordComesBackPrefilled)
{
    hooks.rememberedPassword = QStringLiteral("stale");
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    // Done with the stale password fails, and the next dialog is filled with it again.
    dialogs.Then<CDlgPassword1>([](CDlgPassword1& dialog) { PressDone(dialog); });
    dialogs.Then<CDlgPassword1>([](CDlgPassword1& dialog) {
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, PasswordDialogControl::Password)->text(),
                  QStringLiteral("stale"));
        TypePassword(QStringLiteral("secret"))(dialog);
    });
    EXPECT_TRUE(OpenWallet(path, false));
}

// A wallet another program holds: the flow waits for it while the windows go on painting,
// then says it is in use and offers to try again; it is never taken for a missing file.

// Counts the paints of a visible window that asks to be painted again every few moments, and
// how many of them came while the wait cursor showed.
class PaintWatch : public QWidget
{
public:
    // Shown at once and asked to repaint every 20 ms, so paints keep coming during any wait that
    // lets events run.
    PaintWatch()
    {
        resize(120, 80);
        show();
        connect(&m_repaint, &QTimer::timeout, this, [this] { update(); });
        m_repaint.start(20);
    }

    int paintsWhileWaiting = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        const QCursor* cursor = QApplication::overrideCursor();
        // A paint counts only while the application's override cursor is the wait cursor.
        if (cursor != nullptr && cursor->shape() == Qt::WaitCursor) {
            ++paintsWhileWaiting;
        }
    }

private:
    QTimer m_repaint;
};

TEST_P(OpenWalletTest, AtStartABusyWalletIsWaitedForVisiblyThenReportedNeverReplaced)
{
    const QString path = files.Locked(QStringLiteral("busy.vk2"), QStringLiteral("secret"));
    WalletHeldElsewhere other(path);
    ASSERT_TRUE(other.IsHeld());
    PaintWatch window;
    prompts.answerMessage(PromptAnswer::Cancel);

    EXPECT_FALSE(OpenWallet(path, true));

    EXPECT_GT(window.paintsWhileWaiting, 0) << "the windows froze while the wallet was waited for";
    // The override cursor is taken away again after the wait.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Messages(),
              (std::vector<Message>{PathMessage(kWalletBusyText, path, PromptIcon::Warning)}));
    EXPECT_EQ(prompts.records().front().buttons, platform::PromptButtons::RetryCancel);
    EXPECT_TRUE(dialogs.Shown().isEmpty()) << "the start-up dialog offered to replace it";
    EXPECT_EQ(holder.Get(), nullptr);
    // The desktop shows an opening text during the wait and clears it with an empty one.
    if (!IsDevice()) {
        EXPECT_EQ(hooks.waitTexts,
                  (QStringList{QStringLiteral("Opening %1. Please wait...").arg(path), QString()}));
    }
}

TEST_F(DesktopOpenWalletTest, ABusyWalletChosenToOpenLeavesTheCurrentOneWhenNotRetried)
{
    CDataLayer* previous = InstallPreviousWallet();
    const QString path = files.Locked(QStringLiteral("busy.vk2"), QStringLiteral("secret"));
    WalletHeldElsewhere other(path);
    ASSERT_TRUE(other.IsHeld());
    prompts.answerMessage(PromptAnswer::Cancel);

    EXPECT_FALSE(OpenWallet(path, false));

    EXPECT_EQ(Messages(),
              (std::vector<Message>{PathMessage(kWalletBusyText, path, PromptIcon::Warning)}));
    EXPECT_EQ(holder.Get(), previous);
    EXPECT_EQ(holder.Get()->IsConnected(), 1);
    EXPECT_TRUE(recentFiles.paths.isEmpty());
}

TEST_P(OpenWalletTest, RetryOpensABusyWalletOnceTheOtherProgramLetItGo)
{
    const QString path = files.Locked(QStringLiteral("busy.vk2"), QStringLiteral("secret"));
    WalletHeldElsewhere other(path);
    ASSERT_TRUE(other.IsHeld());
    // The other program lets the wallet go while the message shows.
    ObservedUiPrompts releasing(
        prompts, [&other](const platform::MessagePrompt&) { EXPECT_TRUE(other.Release()); });
    platform::ScopedService<platform::UiPrompts> installedReleasing(releasing);
    prompts.answerMessage(PromptAnswer::Retry);
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));

    EXPECT_TRUE(OpenWallet(path, false));

    EXPECT_EQ(Messages().size(), 1u);
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(FromText(holder.Get()->GetDbPath()), path);
    EXPECT_EQ(holder.Get()->IsConnected(), 1);
}

// Who owns the flows' dialogs: the main window, never the window that was active when the
// flow began, which may go away while they run.

// A window the user worked in last: the active one when a flow begins.
std::unique_ptr<QWidget> ActiveWindow()
{
    // Waits until the window is really active, so the flow begins with it as the active window.
    auto window = std::make_unique<QWidget>();
    window->show();
    window->activateWindow();
    EXPECT_TRUE(
        testsupport::WaitUntil([&] { return QApplication::activeWindow() == window.get(); }));
    return window;
}

TEST_P(OpenWalletTest, TheLoginGoesOnWhenTheWindowActiveAtItsStartIsDestroyed)
{
    QWidget mainWindow;
    hooks.dialogOwner = &mainWindow;
    std::unique_ptr<QWidget> active = ActiveWindow();
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    dialogs.Then<CDlgPassword1>([&](CDlgPassword1& dialog) {
        // QPointer turns null if the dialog is deleted with the window that was active.
        const QPointer<QDialog> login(&dialog);
        active.reset();
        if (login.isNull()) {
            ADD_FAILURE() << "the login dialog went with the window that was active";
            return;
        }
        EXPECT_EQ(dialog.parentWidget(), &mainWindow);
        TypePassword(QStringLiteral("secret"))(dialog);
    });

    EXPECT_TRUE(OpenWallet(path, false));
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(FromText(holder.Get()->GetDbPath()), path);
}

// A shell whose active window is destroyed while a flow waits for its wallet.
class WindowGoneWhileWaitingHooks : public RecordingEditionHooks
{
public:
    std::unique_ptr<QWidget> active;

    // The active window goes away during the wait, before any message is shown.
    void ShowWaitText(const QString& text) override
    {
        RecordingEditionHooks::ShowWaitText(text);
        active.reset();
    }
};

TEST_P(OpenWalletTest, AMessageOfTheOpenFlowBelongsToTheMainWindowNotAWindowGoneMeanwhile)
{
    QWidget mainWindow;
    WindowGoneWhileWaitingHooks shell;
    shell.dialogOwner = &mainWindow;
    ScopedEditionHooks installedShell(shell);
    shell.active = ActiveWindow();
    const QString path = files.ReadOnly(QStringLiteral("locked.vk2"));
    std::vector<QWidget*> owners;
    ObservedUiPrompts observed(
        prompts, [&](const platform::MessagePrompt& prompt) { owners.push_back(prompt.owner); });
    platform::ScopedService<platform::UiPrompts> installedObserved(observed);
    prompts.answerMessage(PromptAnswer::Ok);

    EXPECT_FALSE(OpenWallet(path, false));

    EXPECT_EQ(shell.active, nullptr) << "the window was not destroyed during the wait";
    // The one message is owned by the main window given by the hooks.
    EXPECT_EQ(owners, std::vector<QWidget*>{&mainWindow});
}

TEST_P(OpenWalletTest, AWalletTheSystemHasNoThreadToConnectWithLeavesTheCurrentOne)
{
    CDataLayer* previous = InstallPreviousWallet();
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    bool opened = true;
    {
        // While this object exists threads cannot be started; the flow must fail without a dialog
        // and keep the previous wallet.
        const testsupport::RefusedThreads refused;
        opened = OpenWallet(path, false);
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(holder.Get(), previous);
    EXPECT_EQ(holder.Get()->IsConnected(), 1);
    EXPECT_TRUE(dialogs.Shown().isEmpty());
}

// The set-password flow on its own, as the change-password command runs it.

TEST_P(OpenWalletTest, WritesThatFailUndoTheNewPasswordWithThem)
{
    const QString path = files.NewWallet(QStringLiteral("new.vk2"));
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToText(path)), CDataLayer::ConnectNoPassword);
    dialogs.Then<CDlgPasswordType>(ChooseType(0));
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    prompts.answerMessage(PromptAnswer::Ok);
    dialogs.ThenCancel<CDlgPassword1>();

    // The write step saves a category and then reports failure, so the password set before it must
    // be undone.
    const bool stored = SetPasswordFlow(layer, [](CDataLayer& wallet) {
        CCategory written;
        written.SetName(u"Written");
        EXPECT_EQ(wallet.Save(&written), 1);
        return false;
    });

    EXPECT_FALSE(stored);
    // The password did not survive the undo, in the file or in the object.
    EXPECT_EQ(layer.Authenticate(u"secret"), 0);
    layer.Disconnect();
    const WalletContent content = ReadWallet(path, QStringLiteral("secret"));
    EXPECT_EQ(content.status, CDataLayer::ConnectNoPassword);
    EXPECT_EQ(content.categoryCount, 0);
}

TEST_P(OpenWalletTest, LoginFlowAsksAtMostThreeTimes)
{
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToText(path)), CDataLayer::ConnectOk);
    for (int attempt = 0; attempt < 3; ++attempt) {
        dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("wrong")));
    }
    // Three wrong passwords and LoginFlow gives up with exactly three dialogs.
    EXPECT_FALSE(LoginFlow(layer));
    EXPECT_EQ(dialogs.Shown().size(), 3);
}

TEST_P(OpenWalletTest, CreateDefaultCategoriesNamesThemForTheEdition)
{
    const QString path = files.Locked(QStringLiteral("wallet.vk2"), QStringLiteral("secret"));
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToText(path)), CDataLayer::ConnectOk);
    ASSERT_EQ(layer.Authenticate(u"secret"), 1);
    EXPECT_TRUE(CreateDefaultCategories(layer));
    layer.Disconnect();
    EXPECT_EQ(ReadWallet(path, QStringLiteral("secret")).topLevelCategories,
              (QStringList{QStringLiteral("Business"), QStringLiteral("Personal")}));
}

TEST(ProgramFolderPath, EndsInASlashAndIsTerminated)
{
    platform::ProgramFolder folder(QStringLiteral("/opt/vessik"));
    platform::ScopedService<platform::ProgramFolder> installed(folder);
    char16_t buffer[kMaxPath];
    ASSERT_TRUE(GetProgramFolderPath(buffer));
    // The folder gets a trailing slash.
    EXPECT_EQ(FromText(buffer), QStringLiteral("/opt/vessik/"));
}

TEST(ProgramFolderPath, AFolderThatDoesNotFitIsRefused)
{
    // A slash and kMaxPath characters cannot fit in a buffer of kMaxPath.
    platform::ProgramFolder folder(QLatin1Char('/') + QString(kMaxPath, QLatin1Char('p')));
    platform::ScopedService<platform::ProgramFolder> installed(folder);
    char16_t buffer[kMaxPath];
    buffer[0] = u'x';
    EXPECT_FALSE(GetProgramFolderPath(buffer));
    // On refusal the buffer is left as an empty string.
    EXPECT_EQ(buffer[0], u'\0');
}

TEST(WalletHolderTest, InstallingReplacesTheCurrentWallet)
{
    WalletHolder holder;
    ScopedWalletHolder installed(holder);
    EXPECT_EQ(CurrentWallet(), nullptr);
    auto first = std::make_unique<CDataLayer>();
    CDataLayer* firstWallet = first.get();
    // The holder takes ownership, and CurrentWallet returns what it holds.
    holder.Install(std::move(first));
    EXPECT_EQ(CurrentWallet(), firstWallet);
    auto second = std::make_unique<CDataLayer>();
    CDataLayer* secondWallet = second.get();
    holder.Install(std::move(second));
    EXPECT_EQ(CurrentWallet(), secondWallet);
}

} // namespace
