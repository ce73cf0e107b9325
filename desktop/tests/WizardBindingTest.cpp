/*
 * Tests how the desktop program binds to an outside wizard library found in a program folder the
 * test chooses, through IsSyncRecommended and LaunchSyncFlow. A double library behaves as
 * environment variables set by SetBehaviour say and logs each call to a file. The fixture swaps in
 * scripted prompts, a recording recent-file list, recording edition hooks and a modal dialog
 * script, so each test can check the wizard log, the holder's current wallet, settings.DbPath, the
 * recent list and the messages shown. A test makes and installs a wallet, picks a folder, sets the
 * behaviour, scripts the dialogs, then runs the flow.
 */
#include "WizardBinding.h"

#include "DesktopCommandRules.h"
#include "MainFrame.h"
#include "brennic/DataLayer.h"
#include "platform/OutsideLibrary.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "support/DesktopTestFixtures.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/ScopedEnvironment.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgStartup.h"
#include "walletui/Edition.h"
#include "walletui/RecentFileList.h"
#include "walletui/StringTable.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/RecordingEditionHooks.h"
#include "walletui/testing/TestProgramServices.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using platform::PromptAnswer;
using platform::PromptIcon;
using platform::PromptKind;

namespace {

// Both folders come from build-time macros: one holds the double, the other a library under the
// wizard's file name with neither export.
const QString kDoubleFolder = QStringLiteral(PALVANE_DOUBLE_FOLDER);
const QString kWithoutExportsFolder = QStringLiteral(PALVANE_WITHOUT_EXPORTS_FOLDER);

// How the wizard double behaves in one test.
struct WizardBehaviour
{
    // result goes to VESSIK_PALVANE_RESULT, so leaving it out passes 0, and recommended becomes
    // "1" or "0".
    int result = 0;
    std::optional<QString> moveTo{};  // where the wizard moves the wallet file
    std::optional<QString> newPath{}; // what it writes into the path buffer
    bool recommended = false;
};

class RecordingRecentFiles : public RecentFileList
{
public:
    // An earlier copy of the path is removed before it is put first, so the list stays most recent
    // first with no duplicates; for example, adding b to {a, b} gives {b, a}.
    void Add(const QString& path) override
    {
        paths.removeAll(path);
        paths.prepend(path);
    }
    void Remove(const QString& path) override { paths.removeAll(path); }

    QStringList paths;
};

// The desktop's shared interface with a current wallet, the wizard library taken from a
// program folder the test chooses.
class WizardBindingTest : public DesktopEditionTest
{
protected:
    // Every test writes its wallets and the wizard log into this folder, so a failed creation ends
    // the test at once.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // A wallet file with the password "secret" and one category, "Kept".
    QString MakeWallet(const QString& name) const
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(VESSIK_PROGRAM_FOLDER "/Default.ENU"), path));
        CDataLayer layer;
        // A fresh copy of the default file has no password yet, hence ConnectNoPassword; the
        // "Kept" category saved next lets CategoryNames show later that the wallet can still be
        // read.
        EXPECT_EQ(layer.Connect(ToText(path)), CDataLayer::ConnectNoPassword);
        EXPECT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"secret"), 1);
        CCategory kept;
        kept.SetName(u"Kept");
        EXPECT_EQ(layer.Save(&kept), 1);
        return path;
    }

    // The wallet at path, unlocked and made the current one.
    CDataLayer* InstallWallet(const QString& path)
    {
        // Ownership passes to the holder; the raw pointer is returned so tests can compare it with
        // CurrentWallet and tell whether the same layer object is still current.
        auto layer = std::make_unique<CDataLayer>();
        EXPECT_EQ(layer->Connect(ToText(path)), CDataLayer::ConnectOk);
        EXPECT_EQ(layer->Authenticate(u"secret"), 1);
        CDataLayer* installed = layer.get();
        holder.Install(std::move(layer));
        return installed;
    }

    void UseProgramFolder(const QString& path)
    {
        // The old ScopedService is released before programFolder is replaced, so it never refers
        // to a ProgramFolder that has already been destroyed.
        useProgramFolder.reset();
        programFolder = std::make_unique<platform::ProgramFolder>(path);
        useProgramFolder =
            std::make_unique<platform::ScopedService<platform::ProgramFolder>>(*programFolder);
    }

    void SetBehaviour(const WizardBehaviour& behaviour)
    {
        const auto utf8 = [](const std::optional<QString>& text) -> std::optional<QByteArray> {
            return text ? std::optional(text->toUtf8()) : std::nullopt;
        };
        // Clearing first destroys the previous ScopedEnvironment objects, so no variable from an
        // earlier behaviour, such as a move target, carries into this one. For example, {.result =
        // PalvaneWalletUnchanged} sets RESULT to that value, RECOMMENDED to "0", and passes empty
        // optionals for MOVE_TO and NEW_PATH.
        variables.clear();
        const std::pair<const char*, std::optional<QByteArray>> values[] = {
            {"VESSIK_PALVANE_RESULT", QByteArray::number(behaviour.result)},
            {"VESSIK_PALVANE_RECOMMENDED", behaviour.recommended ? "1" : "0"},
            {"VESSIK_PALVANE_MOVE_TO", utf8(behaviour.moveTo)},
            {"VESSIK_PALVANE_NEW_PATH", utf8(behaviour.newPath)},
        };
        for (const auto& [name, value] : values) {
            variables.push_back(std::make_unique<ScopedEnvironment>(name, value));
        }
    }

    // The lines the double logged, one per call.
    QStringList WizardCalls() const
    {
        QFile log(logPath);
        // No log file means the double was never called, so the result is an empty list.
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        // SkipEmptyParts drops the empty piece after the final newline, so two logged calls give
        // exactly two entries.
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    static QStringList CategoryNames(CDataLayer& wallet)
    {
        CCategoryList categories;
        EXPECT_EQ(wallet.Load(&categories, 0), 1);
        QStringList names;
        for (int i = 0; i < categories.GetCount(); ++i) {
            names << FromText(categories.GetCategory(i)->GetName());
        }
        return names;
    }

    std::vector<platform::PromptRecord> Messages() const
    {
        std::vector<platform::PromptRecord> messages;
        // Only Message prompts count; open-file prompts answered by answerOpenFile are left out.
        for (const platform::PromptRecord& record : prompts.records()) {
            if (record.kind == PromptKind::Message) {
                messages.push_back(record);
            }
        }
        return messages;
    }

    QTemporaryDir folder;
    // Members are initialised in declaration order, so logPath can use folder only because folder
    // is declared just above it.
    QString logPath = folder.filePath(QStringLiteral("wizard.log"));
    // The log variable stays set for the whole test, so every call to the double is logged to
    // logPath.
    ScopedEnvironment logVariable{"VESSIK_PALVANE_LOG", logPath.toUtf8()};
    std::vector<std::unique_ptr<ScopedEnvironment>> variables;
    std::unique_ptr<platform::ProgramFolder> programFolder;
    std::unique_ptr<platform::ScopedService<platform::ProgramFolder>> useProgramFolder;
    TestProgramServices services{Edition::Desktop};
    // These references point into services, declared just above, and stay valid as long as the
    // fixture does.
    CAppSettings& settings = services.Settings();
    WalletHolder& holder = services.Holder();
    RecordingEditionHooks hooks;
    // Each Scoped installer is declared after the object it installs, so it is destroyed first and
    // never leaves a destroyed object installed.
    ScopedEditionHooks installedHooks{hooks};
    platform::ScriptedUiPrompts prompts;
    platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};
    RecordingRecentFiles recentFiles;
    ScopedRecentFileList installedRecentFiles{recentFiles};
    ModalDialogScript dialogs;
};

TEST_F(WizardBindingTest, SyncIsRecommendedOnlyWhenTheWizardSaysSo)
{
    const QString wallet = folder.filePath(QStringLiteral("new wallet.vk2"));
    QTemporaryDir emptyFolder;
    const struct
    {
        const char* name;
        QString programFolder;
        bool wizardAnswer;
        bool expected;
        bool wizardAsked;
    } cases[] = {
        {"wizard says yes", kDoubleFolder, true, true, true},
        {"wizard says no", kDoubleFolder, false, false, true},
        {"no exports", kWithoutExportsFolder, true, false, false},
        {"no library", emptyFolder.path(), true, false, false},
    };
    for (const auto& c : cases) {
        // Removing the log gives each case a list of its own calls only.
        QFile::remove(logPath);
        UseProgramFolder(c.programFolder);
        SetBehaviour({.recommended = c.wizardAnswer});
        EXPECT_EQ(IsSyncRecommended(wallet), c.expected) << c.name;
        // The double is called only in the cases that expect it; a library without the exports, or
        // no library at all, answers false and logs nothing.
        EXPECT_EQ(WizardCalls(),
                  c.wizardAsked ? QStringList{"IsPalvaneRecommended " + wallet} : QStringList())
            << c.name;
    }
}

TEST_F(WizardBindingTest, WithoutTheWizardTheWalletIsLeftAsItWas)
{
    CDataLayer* wallet = InstallWallet(MakeWallet(QStringLiteral("wallet.vk2")));
    QTemporaryDir emptyFolder;
    // With no usable wizard, LaunchSyncFlow still returns true and leaves the same wallet current
    // and connected, with no prompt and no hook call.
    for (const QString& candidate : {kWithoutExportsFolder, emptyFolder.path()}) {
        UseProgramFolder(candidate);
        EXPECT_TRUE(LaunchSyncFlow()) << candidate.toStdString();
        EXPECT_EQ(CurrentWallet(), wallet);
        EXPECT_EQ(wallet->IsConnected(), 1);
    }
    EXPECT_TRUE(WizardCalls().isEmpty());
    EXPECT_TRUE(prompts.records().empty());
    EXPECT_TRUE(hooks.calls.isEmpty());
}

TEST_F(WizardBindingTest, AnUnchangedWalletIsConnectedAgainWithoutANewLogin)
{
    const QString path = MakeWallet(QStringLiteral("wallet.vk2"));
    CDataLayer* wallet = InstallWallet(path);
    UseProgramFolder(kDoubleFolder);
    SetBehaviour({.result = PalvaneWalletUnchanged});

    EXPECT_TRUE(LaunchSyncFlow());

    // "closed" means the double found no descriptor of its process on the wallet file during the
    // call, so the binding must have disconnected before calling it.
    EXPECT_EQ(WizardCalls(), QStringList{"LaunchPalvane " + path + " closed"})
        << "the wallet is disconnected while the wizard runs";
    EXPECT_EQ(CurrentWallet(), wallet);
    EXPECT_EQ(wallet->IsConnected(), 1);
    // Reading the categories needs the key from the earlier Authenticate, so success shows the
    // layer reconnected without asking for the password again.
    EXPECT_EQ(CategoryNames(*wallet), QStringList{"Kept"}) << "the value key survived";
    EXPECT_TRUE(dialogs.Shown().isEmpty());
    EXPECT_TRUE(prompts.records().empty());
}

// The File menu's command runs the wizard on the open wallet, and the program goes on with the
// same wallet without a new login.
TEST_F(WizardBindingTest, TheWizardCommandRunsTheWizardOnTheOpenWallet)
{
    const QString path = MakeWallet(QStringLiteral("wallet.vk2"));
    CDataLayer* wallet = InstallWallet(path);
    UseProgramFolder(QStringLiteral(VESSIK_PROGRAM_FOLDER));
    const platform::OutsideLibrary icons(u"libTolvane.so");
    CMainFrame frame;
    const ScopedEditionHooks installedShell(frame);
    frame.show();
    frame.RefreshAfterOpen();
    // The frame is built and refreshed with the real program folder; only then is the double's
    // folder put in place, so the command's wizard call reaches the double.
    UseProgramFolder(kDoubleFolder);
    SetBehaviour({.result = PalvaneWalletUnchanged});

    frame.OnCommand(CommandId::SynchronizeWallet);

    EXPECT_EQ(WizardCalls(), QStringList{"LaunchPalvane " + path + " closed"});
    EXPECT_EQ(CurrentWallet(), wallet);
    EXPECT_EQ(wallet->IsConnected(), 1);
    EXPECT_EQ(CategoryNames(*wallet), QStringList{"Kept"});
    EXPECT_TRUE(prompts.records().empty());
}

TEST_F(WizardBindingTest, TheWalletTheWizardPlacedOrChoseGoesThroughTheOpenFlow)
{
    const struct
    {
        const char* name;
        int result;
        bool moveWallet;
    } cases[] = {
        {"moved", PalvaneWalletMoved, true},
        {"chosen", PalvaneWalletChosen, false},
    };
    for (const auto& c : cases) {
        // "moved" gets its target only when the double renames the wallet there, while "chosen"
        // points at a second wallet made here.
        const QString original = MakeWallet(QString::fromLatin1(c.name) + ".vk2");
        const QString next = c.moveWallet ? folder.filePath(QStringLiteral("synced.vk2"))
                                          : MakeWallet(QStringLiteral("other.vk2"));
        InstallWallet(original);
        UseProgramFolder(kDoubleFolder);
        SetBehaviour({.result = c.result,
                      .moveTo = c.moveWallet ? std::optional(next) : std::nullopt,
                      .newPath = next});
        // The new wallet needs a login, so the script types "secret", the password MakeWallet set.
        dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));

        EXPECT_TRUE(LaunchSyncFlow()) << c.name;

        ASSERT_NE(CurrentWallet(), nullptr) << c.name;
        EXPECT_EQ(FromText(CurrentWallet()->GetDbPath()), next) << c.name;
        EXPECT_EQ(CurrentWallet()->IsConnected(), 1) << c.name;
        EXPECT_EQ(settings.DbPath, next) << c.name;
        EXPECT_TRUE(hooks.calls.contains(QStringLiteral("RefreshAfterOpen()"))) << c.name;
        // A successful remove shows the file really lay at next. The clean-up lets the next case
        // reuse these names.
        EXPECT_TRUE(QFile::remove(next));
        QFile::remove(original);
        hooks.calls.clear();
    }
    EXPECT_TRUE(prompts.records().empty());
}

TEST_F(WizardBindingTest, GivingUpOnTheChosenWalletGoesOnWithTheUntouchedOne)
{
    const QString other = MakeWallet(QStringLiteral("other.vk2"));
    const QString original = MakeWallet(QStringLiteral("wallet.vk2"));
    CDataLayer* wallet = InstallWallet(original);
    UseProgramFolder(kDoubleFolder);
    SetBehaviour({.result = PalvaneWalletChosen, .newPath = other});
    // Cancelling the login to the chosen wallet brings up the start-up dialog, and cancelling that
    // too makes the flow fall back to the wallet it already had.
    dialogs.ThenCancel<CDlgPassword1>();
    dialogs.ThenCancel<CDlgStartup>();

    EXPECT_TRUE(LaunchSyncFlow());

    EXPECT_EQ(CurrentWallet(), wallet);
    EXPECT_EQ(wallet->IsConnected(), 1);
    EXPECT_EQ(FromText(wallet->GetDbPath()), original);
    EXPECT_EQ(CategoryNames(*wallet), QStringList{"Kept"}) << "without a new login";
    // The screen is refreshed exactly once, for the fallback wallet.
    EXPECT_EQ(hooks.calls.filter(QStringLiteral("RefreshAfterOpen")).size(), 1);
    EXPECT_TRUE(Messages().empty()) << "the user chose to give up: nothing to tell";
}

// The wallet is at its new place whether or not the user logs in to it after the wizard.
TEST_F(WizardBindingTest, AfterAMoveTheRememberedPathAndRecentListNameTheNewPlace)
{
    for (const bool login : {true, false}) {
        const QString original = MakeWallet(QStringLiteral("wallet.vk2"));
        const QString moved = folder.filePath(QStringLiteral("synced.vk2"));
        InstallWallet(original);
        settings.DbPath = original;
        // The recent list starts with the original first and an older entry second; after the
        // move, moved must take the original's place and the older entry stays.
        recentFiles.paths = QStringList{original, folder.filePath(QStringLiteral("older.vk2"))};
        UseProgramFolder(kDoubleFolder);
        SetBehaviour({.result = PalvaneWalletMoved, .moveTo = moved, .newPath = moved});
        if (login) {
            dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
        } else {
            dialogs.ThenCancel<CDlgPassword1>();
            dialogs.ThenCancel<CDlgStartup>();
        }

        // Unlike the giving-up test, the original file has been renamed away, so cancelling both
        // dialogs leaves no wallet and the flow returns false.
        EXPECT_EQ(LaunchSyncFlow(), login);

        EXPECT_EQ(settings.DbPath, moved) << login;
        EXPECT_EQ(recentFiles.paths,
                  (QStringList{moved, folder.filePath(QStringLiteral("older.vk2"))}))
            << login;
        EXPECT_FALSE(QFile::exists(original));
        EXPECT_TRUE(QFile::remove(moved));
        // The current wallet is cleared before the next pass, which reuses the same file names.
        holder.Install(nullptr);
    }
}

// The wizard left nothing to reopen: the wallet could not be connected again, or the wizard
// answered with a result it does not define.
struct LostWalletCase
{
    const char* name;
    int result;
    bool walletMoved; // away, without the new path in the buffer
};

class WizardLostWalletTest : public WizardBindingTest,
                             public testing::WithParamInterface<LostWalletCase>
{
protected:
    // walletMoved sets only moveTo and not newPath, so the buffer still names the old path, where
    // no file remains.
    static WizardBehaviour Behaviour(const LostWalletCase& c, const QString& elsewhere)
    {
        WizardBehaviour behaviour{.result = c.result};
        if (c.walletMoved) {
            behaviour.moveTo = elsewhere;
        }
        return behaviour;
    }
};

// ReconnectFails returns the unchanged result but moves the file away, so reconnecting fails; 3
// and -1 lie outside the named results. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Results, WizardLostWalletTest,
    testing::Values(LostWalletCase{"ReconnectFails", PalvaneWalletUnchanged, true},
                    LostWalletCase{"ResultThree", 3, false},
                    LostWalletCase{"NegativeResult", -1, false}),
    [](const testing::TestParamInfo<LostWalletCase>& test) { return test.param.name; });

TEST_P(WizardLostWalletTest, TheUserIsToldAndMayOpenAnotherWallet)
{
    const QString path = MakeWallet(QStringLiteral("wallet.vk2"));
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.vk2"));
    InstallWallet(path);
    UseProgramFolder(kDoubleFolder);
    SetBehaviour(Behaviour(GetParam(), elsewhere));
    // The one warning is acknowledged with Ok; the start-up dialog then picks Open, and the
    // open-file prompt returns elsewhere when the file was moved there, or else the original path.
    prompts.answerMessage(PromptAnswer::Ok);
    dialogs.Then<CDlgStartup>([](CDlgStartup& dialog) {
        FindControl<QRadioButton>(&dialog, DlgStartupControl::Open)->setChecked(true);
        FindControl<QPushButton>(&dialog, IDOK)->click();
    });
    const QString reopen = GetParam().walletMoved ? elsewhere : path;
    prompts.answerOpenFile(reopen);
    dialogs.Then<CDlgPassword1>([this](CDlgPassword1& dialog) {
        // By the time the login dialog shows, the wallet the wizard left must already have been
        // closed.
        EXPECT_EQ(CurrentWallet(), nullptr) << "the closed wallet is no longer current";
        TypePassword(QStringLiteral("secret"))(dialog);
    });

    EXPECT_TRUE(LaunchSyncFlow());

    const std::vector<platform::PromptRecord> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Wallet Synchronization Wizard")));
    // The message must be Desktop string 902 exactly, shown once with a warning icon.
    EXPECT_EQ(messages[0].text, LoadResString(Edition::Desktop, 902));
    EXPECT_EQ(messages[0].icon, PromptIcon::Warning);
    ASSERT_NE(CurrentWallet(), nullptr);
    EXPECT_EQ(FromText(CurrentWallet()->GetDbPath()), reopen);
    EXPECT_EQ(CategoryNames(*CurrentWallet()), QStringList{"Kept"});
}

TEST_P(WizardLostWalletTest, CancellingTheStartupDialogLeavesNoWallet)
{
    InstallWallet(MakeWallet(QStringLiteral("wallet.vk2")));
    UseProgramFolder(kDoubleFolder);
    SetBehaviour(Behaviour(GetParam(), folder.filePath(QStringLiteral("elsewhere.vk2"))));
    prompts.answerMessage(PromptAnswer::Ok);
    dialogs.ThenCancel<CDlgStartup>();

    // Cancelling the start-up dialog leaves no wallet, so the flow returns false, yet the screen
    // is still refreshed.
    EXPECT_FALSE(LaunchSyncFlow());

    EXPECT_EQ(CurrentWallet(), nullptr);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(hooks.calls.contains(QStringLiteral("RefreshAfterOpen()")));
}

TEST_F(WizardBindingTest, APathThatFillsTheWholeBufferIsReadOnlyWithinIt)
{
    // A wallet whose path takes all of the buffer's room but its last character.
    const QString prefix = folder.path() + QStringLiteral("/");
    // The name is sized so the whole path is one unit shorter than the buffer; for example, with a
    // buffer of 260 and a 30-character prefix, 225 'w's plus ".vk2" make 259 characters.
    const QString name = QString(kPalvanePathBufferSize - 1 - prefix.size() - 4, u'w') + ".vk2";
    const QString longest = MakeWallet(name);
    ASSERT_EQ(longest.size(), kPalvanePathBufferSize - 1);
    InstallWallet(MakeWallet(QStringLiteral("wallet.vk2")));
    UseProgramFolder(kDoubleFolder);
    // The wizard fills the buffer to its end without a terminating zero.
    SetBehaviour({.result = PalvaneWalletChosen, .newPath = longest + QStringLiteral("tail")});
    dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));

    EXPECT_TRUE(LaunchSyncFlow());
    ASSERT_NE(CurrentWallet(), nullptr);
    EXPECT_EQ(FromText(CurrentWallet()->GetDbPath()), longest);
}

} // namespace
