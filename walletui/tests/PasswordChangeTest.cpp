/*
 * Tests the password change: ChangePasswordFlow runs a decrypt-pass dialog that loads every
 * category and card, then either stores a given password or runs a caller's password step, then
 * runs an encrypt-pass dialog that saves every object again, and ends with one message. The
 * fixture builds a small wallet with non-ASCII text and records its contents. PassWatcher filters
 * application events to capture what each pass dialog showed. The parameterized suites vary the
 * edition, a save the file refuses, a load that fails, and another program holding the wallet.
 * Each test checks the result, the messages in order, which passes ran, and which password a fresh
 * connection accepts.
 */
#include "walletui/PasswordChange.h"

#include "DeviceTestScreen.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/RefusedThreads.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/DpiScaling.h"
#include "walletui/Edition.h"
#include "walletui/IdleTimer.h"
#include "walletui/SetPasswordFlow.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/WriteFailure.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/ObservedUiPrompts.h"
#include "walletui/testing/PassingWaitClock.h"
#include "walletui/testing/TestProgramServices.h"
#include "walletui/testing/TestWalletFile.h"
#include "walletui/testing/WalletContents.h"
#include "walletui/testing/WalletHeldElsewhere.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>

using platform::PromptIcon;

namespace {

// The tests compare whole message strings, so each text here must match what the flow shows word
// for word.
const QString kChanged = QStringLiteral("Password changed successfully.");
const QString kNotChanged =
    QStringLiteral("The password was not changed. The wallet still opens with its old password.");
const QString kChangedElsewhere =
    QStringLiteral("The wallet was changed by another program. Open it again to see the changes; "
                   "nothing was saved.");
// Pass dialog captions. A list of captions seen therefore tells which passes ran and in what
// order.
const QString kDecrypting = QStringLiteral("Decrypting existing data...");
const QString kEncrypting = QStringLiteral("Encrypting data with new password...");
// The fixture wallet's password. The char16_t array goes to Authenticate as it is, while kNewPin
// goes through ToText; kNewPin is all digits, so it fits the numeric password type the tests set.
constexpr char16_t kOldPassword[] = u"secret";
const QString kNewPin = QStringLiteral("4711");

// Runs SQL on a wallet file through a connection of its own, as another program would. The
// engine is the one the data layer already loaded.
void ExecuteOnFile(const QString& path, const QString& sql)
{
    // RTLD_NOW resolves every symbol at once. The dlclose at the end only drops this handle's
    // reference, so the library the data layer uses stays loaded.
    void* engine = dlopen("libsqlite3.so.0", RTLD_NOW);
    ASSERT_NE(engine, nullptr);
    // The function pointers take their types from the sqlite3.h declarations through decltype, so
    // each call is checked against the real signature.
    const auto open = reinterpret_cast<decltype(&sqlite3_open)>(dlsym(engine, "sqlite3_open"));
    const auto exec = reinterpret_cast<decltype(&sqlite3_exec)>(dlsym(engine, "sqlite3_exec"));
    const auto close = reinterpret_cast<decltype(&sqlite3_close)>(dlsym(engine, "sqlite3_close"));
    // In a void helper, ASSERT_ returns only from this helper. The calling test goes on after a
    // failure here.
    ASSERT_TRUE(open != nullptr && exec != nullptr && close != nullptr);
    sqlite3* db = nullptr;
    // The SQL is streamed into the failure output, so a failing statement is named.
    ASSERT_EQ(open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sql.toStdString();
    // Closing here means only the wallet's own connection is open on the file when the flow under
    // test runs.
    close(db);
    dlclose(engine);
}

// What a pass dialog showed: its caption when it appeared, its name and bar when it went.
struct PassSeen
{
    QString caption;
    bool captionBold = false;
    // Read from CIdleTimer::current() at the moment the dialog is shown.
    bool idleSuspended = false;
    // The caption, name and bar span the width less the device margin each side.
    bool stretchedToWidth = false;
    // The name label's text at Hide, which is the last object the pass reached.
    QString lastName;
    // Both stay -1 unless a Hide was seen for this pass; the values are read from the bar at Hide.
    int progress = -1;
    int maximum = -1;
};

// Notes each pass dialog as it is shown and hidden.
class PassWatcher : public QObject
{
public:
    // Installed on the application object, it sees events for every object, including dialogs the
    // flow creates internally. Removing it in the destructor keeps a destroyed watcher from being
    // called.
    PassWatcher() { qApp->installEventFilter(this); }
    ~PassWatcher() override { qApp->removeEventFilter(this); }

    // One caption per pass dialog, in the order the dialogs were shown.
    QStringList Captions() const
    {
        QStringList captions;
        for (const PassSeen& pass : passes) {
            captions << pass.caption;
        }
        return captions;
    }

    std::vector<PassSeen> passes;
    // Runs as each pass's dialog goes, before the flow goes on.
    std::function<void()> onPassEnd;

protected:
    // The filter always returns false, so every event still reaches its target; it only observes.
    // Objects that are not pass dialogs fail the cast and are skipped.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<CDlgPasswordChangeStatus*>(watched);
        if (dialog == nullptr) {
            return false;
        }
        if (event->type() == QEvent::Show) {
            const auto* caption =
                FindControl<QLabel>(dialog, DlgPasswordChangeStatusControl::Caption);
            PassSeen seen;
            seen.caption = caption->text();
            seen.captionBold = caption->font().bold();
            seen.idleSuspended = CIdleTimer::current().IsSuspended();
            seen.stretchedToWidth = true;
            // Each of the three controls must sit ScaleX(7) from the left edge and be the dialog's
            // width less twice that; one mismatch makes the flag false. For example, if ScaleX(7)
            // were 7 on a 240-wide dialog, each control needs x 7 and width 226.
            for (const int id : {DlgPasswordChangeStatusControl::Caption,
                                 DlgPasswordChangeStatusControl::ObjectName(),
                                 DlgPasswordChangeStatusControl::Progress()}) {
                const QWidget* control = FindControl(dialog, id);
                seen.stretchedToWidth = seen.stretchedToWidth && control->x() == ScaleX(7) &&
                                        control->width() == dialog->width() - 2 * ScaleX(7);
            }
            passes.push_back(seen);
        } else if (event->type() == QEvent::Hide && !passes.empty()) {
            passes.back().lastName =
                FindControl<QLabel>(dialog, DlgPasswordChangeStatusControl::ObjectName())->text();
            const auto* bar =
                FindControl<QProgressBar>(dialog, DlgPasswordChangeStatusControl::Progress());
            passes.back().progress = bar->value();
            passes.back().maximum = bar->maximum();
            // onPassEnd runs inside the Hide event, before the dialog's exec returns to the flow.
            // This lets a test act between the decrypt pass and the next step.
            if (onPassEnd) {
                onPassEnd();
            }
        }
        return false;
    }
};

// A wallet with nested categories and cards that have notes and values, under "secret".
class PasswordChangeTest : public testing::Test
{
protected:
    // Builds three categories (Bänk Ærø nested under Home) and three cards. The accented and emoji
    // text checks that text survives both passes unchanged, and before is taken only after every
    // save.
    PasswordChangeTest()
    {
        const int home = wallet.AddCategory(QStringLiteral("Home"));
        bank = wallet.AddCategory(QStringLiteral("Bänk Ærø"), home);
        const int work = wallet.AddCategory(QStringLiteral("Work"));
        // A 16-byte value fills a cipher block exactly and gains a whole block of padding.
        AddCard(QStringLiteral("Épargne ✓"), bank, QStringLiteral("Filiale in München"),
                {{1, QStringLiteral("0123456789abcdef")}, {2, QStringLiteral("Zürich ✓ 😀")}});
        AddCard(QStringLiteral("Spare key"), home, QStringLiteral("Under the mat"), {});
        lastCard =
            AddCard(QStringLiteral("Login"), work, QString(), {{1, QStringLiteral("admin")}});
        before = WalletContents(wallet.layer);
    }

    int AddCard(const QString& name, int categoryId, const QString& notes,
                const std::vector<std::pair<int, QString>>& values)
    {
        CCard card;
        card.SetName(ToText(name));
        card.SetCategoryId(categoryId);
        // A null QString becomes a null notes pointer rather than empty text, so Login has no
        // notes at all.
        card.SetNotes(notes.isNull() ? nullptr : ToText(notes));
        for (const auto& [fieldId, value] : values) {
            // Each pair sets one field value by id, so the three cards hold 2, 0 and 1 values,
            // which the decrypt-pass test counts.
            card.GetFields()->GetFieldById(fieldId, 1)->SetValue(ToText(value));
        }
        EXPECT_EQ(wallet.layer.Save(&card), 1);
        return static_cast<int>(card.GetId());
    }

    // The wallet as the next start of the program finds it.
    std::unique_ptr<CDataLayer> Reopen()
    {
        // A separate layer connects to the file afresh, so what it reads comes from disk and not
        // from the fixture's connection.
        auto layer = std::make_unique<CDataLayer>();
        EXPECT_EQ(layer->Connect(ToText(wallet.Path())), CDataLayer::ConnectOk);
        return layer;
    }

    // Only the old password opens the wallet, as an alphanumeric one, and every object
    // reads as before.
    void ExpectOldPasswordInForce()
    {
        // The check runs on both the live connection and a fresh one. On the fresh one the new PIN
        // must be refused before the old password is tried and accepted.
        EXPECT_EQ(wallet.layer.GetPasswordType(), CDataLayer::PasswordAlphanumeric);
        EXPECT_EQ(WalletContents(wallet.layer), before);
        const auto reopened = Reopen();
        EXPECT_EQ(reopened->GetPasswordType(), CDataLayer::PasswordAlphanumeric);
        EXPECT_EQ(reopened->Authenticate(ToText(kNewPin)), 0);
        ASSERT_EQ(reopened->Authenticate(kOldPassword), 1);
        EXPECT_EQ(WalletContents(*reopened), before);
    }

    // Every prompt the scripted service recorded, in the order shown, as text and icon.
    std::vector<std::pair<QString, PromptIcon>> Messages() const
    {
        std::vector<std::pair<QString, PromptIcon>> messages;
        for (const platform::PromptRecord& record : prompts.records()) {
            messages.emplace_back(record.text, record.icon);
        }
        return messages;
    }

    platform::ScriptedUiPrompts prompts;
    // Declared after prompts, so it is destroyed first and the service is uninstalled before the
    // object it points to goes away.
    platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};
    TestWalletFile wallet;
    // Identifiers filled into the FileChange SQL as %1 (lastCard) and %2 (bank).
    int bank = 0;
    int lastCard = 0;
    QStringList before;
};

class PasswordChangeEditionTest : public PasswordChangeTest,
                                  public testing::WithParamInterface<Edition>
{
protected:
    // GetParam is already usable in a value-parameterized fixture's constructor. Exactly one of
    // the two optionals is set, and it lives as long as the test.
    PasswordChangeEditionTest()
    {
        if (GetParam() == Edition::Device) {
            m_deviceScreen.emplace(96);
        } else {
            m_desktop.emplace(Edition::Desktop);
        }
    }

private:
    std::optional<DeviceTestScreen> m_deviceScreen;
    std::optional<ScopedEdition> m_desktop;
};

TEST_P(PasswordChangeEditionTest, ReencryptsEveryObjectUnderTheNewPassword)
{
    PassWatcher watcher;
    // The single Ok answers the success message; the scripted prompts take queued answers in
    // order.
    prompts.answerMessage(platform::PromptAnswer::Ok);

    EXPECT_EQ(ChangePasswordFlow(wallet.layer, CDataLayer::PasswordNumeric, kNewPin),
              PasswordChangeResult::Changed);

    EXPECT_EQ(Messages(),
              (std::vector<std::pair<QString, PromptIcon>>{{kChanged, PromptIcon::Information}}));
    ASSERT_EQ(watcher.Captions(), (QStringList{kDecrypting, kEncrypting}));
    for (const PassSeen& pass : watcher.passes) {
        EXPECT_TRUE(pass.captionBold);
        // Only the device edition must lay the controls out across the full width.
        EXPECT_TRUE(pass.stretchedToWidth || GetParam() == Edition::Desktop);
        // 6 is three categories plus three cards. Progress reaching 6 in both passes means every
        // object was handled, and Login, added last, is the last name shown.
        EXPECT_EQ(pass.maximum, 6) << "three categories and three cards";
        EXPECT_EQ(pass.progress, 6);
        EXPECT_EQ(pass.lastName, QStringLiteral("Login"));
    }

    // The contents match before on the live connection and on a reopened one, where only the new
    // PIN opens the wallet and the type is numeric.
    EXPECT_EQ(WalletContents(wallet.layer), before);
    const auto reopened = Reopen();
    EXPECT_EQ(reopened->GetPasswordType(), CDataLayer::PasswordNumeric);
    EXPECT_EQ(reopened->Authenticate(kOldPassword), 0);
    ASSERT_EQ(reopened->Authenticate(ToText(kNewPin)), 1);
    EXPECT_EQ(WalletContents(*reopened), before);
}

// Names the two instances by edition instead of by index.
INSTANTIATE_TEST_SUITE_P(BothEditions, PasswordChangeEditionTest,
                         testing::Values(Edition::Desktop, Edition::Device),
                         [](const testing::TestParamInfo<Edition>& test) {
                             return test.param == Edition::Device ? "PocketPc" : "Desktop";
                         });

// A wallet with no objects added: each pass has a maximum of 0 and ends at once, yet the change
// still succeeds, one message is shown, and the new password opens the file.
TEST(PasswordChangeEmptyWalletTest, BothPassesCloseAtOnce)
{
    platform::ScriptedUiPrompts prompts;
    const platform::ScopedService<platform::UiPrompts> installedPrompts(prompts);
    prompts.answerMessage(platform::PromptAnswer::Ok);
    TestWalletFile wallet;
    PassWatcher watcher;

    EXPECT_EQ(ChangePasswordFlow(wallet.layer, CDataLayer::PasswordAlphanumeric,
                                 QStringLiteral("another")),
              PasswordChangeResult::Changed);

    ASSERT_EQ(watcher.passes.size(), 2u);
    EXPECT_EQ(watcher.passes[0].maximum, 0);
    EXPECT_EQ(watcher.passes[1].maximum, 0);
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].text, kChanged);
    CDataLayer reopened;
    ASSERT_EQ(reopened.Connect(ToText(wallet.Path())), CDataLayer::ConnectOk);
    EXPECT_EQ(reopened.Authenticate(u"another"), 1);
}

// The callback stands for the password step; returning false means no password was set. Only the
// decrypt pass runs, no message is shown, and the old password stays in force.
TEST_F(PasswordChangeTest, CancelledPasswordStepEndsAfterTheFirstPassWithoutAWord)
{
    PassWatcher watcher;

    EXPECT_EQ(ChangePasswordFlow(wallet.layer, [](CDataLayer&) { return false; }),
              PasswordChangeResult::NoNewPassword);

    EXPECT_EQ(watcher.Captions(), QStringList{kDecrypting});
    EXPECT_TRUE(prompts.records().empty());
    ExpectOldPasswordInForce();
}

// The result is ignored here. Each pass records suspension at Show, the callback records it while
// the password is asked for, and the timer must be counting again once the flow returns.
TEST_F(PasswordChangeTest, TheIdleTimerRestsDuringEachPassAndCountsAgainAfter)
{
    TestProgramServices program;
    PassWatcher watcher;
    prompts.answerMessage(platform::PromptAnswer::Ok);
    bool suspendedWhileAskingForThePassword = true;

    ChangePasswordFlow(wallet.layer, [&](CDataLayer& layer) {
        suspendedWhileAskingForThePassword = program.IdleTimer().IsSuspended();
        return layer.SetPassword(CDataLayer::PasswordNumeric, ToText(kNewPin)) == 1;
    });

    ASSERT_EQ(watcher.passes.size(), 2u);
    EXPECT_TRUE(watcher.passes[0].idleSuspended);
    EXPECT_TRUE(watcher.passes[1].idleSuspended);
    EXPECT_FALSE(suspendedWhileAskingForThePassword);
    EXPECT_FALSE(program.IdleTimer().IsSuspended());
}

// The other program's write lands between the passes. The flow fails with FailureChangedElsewhere,
// shows only kChangedElsewhere, runs no encrypt pass, and leaves that write in the file.
TEST_F(PasswordChangeTest, AWriteByAnotherProgramWhileThePasswordIsAskedForFailsTheChange)
{
    PassWatcher watcher;
    prompts.answerMessage(platform::PromptAnswer::Ok);

    EXPECT_EQ(ChangePasswordFlow(
                  wallet.layer,
                  [&](CDataLayer& layer) {
                      // The wallet is not locked while the user types: another
                      // program writes at once.
                      ExecuteOnFile(wallet.Path(), QStringLiteral("UPDATE Card SET IsFavorite = 1 "
                                                                  "WHERE id = %1")
                                                       .arg(lastCard));
                      return layer.SetPassword(CDataLayer::PasswordNumeric, ToText(kNewPin)) == 1;
                  }),
              PasswordChangeResult::Failed);

    EXPECT_EQ(wallet.layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
    EXPECT_EQ(watcher.Captions(), QStringList{kDecrypting});
    EXPECT_EQ(Messages(), (std::vector<std::pair<QString, PromptIcon>>{
                              {kChangedElsewhere, PromptIcon::Warning}}));
    ExpectOldPasswordInForce();
    // Reopened a second time to load the last card and see IsFavorite set by the other program, so
    // the change wrote nothing over it.
    const auto reopened = Reopen();
    ASSERT_EQ(reopened->Authenticate(kOldPassword), 1);
    CCard changed;
    changed.SetId(lastCard);
    ASSERT_EQ(reopened->Load(&changed, 1), 1);
    EXPECT_EQ(changed.IsFavorite(), 1);
}

// SQL that another program runs on the wallet file before the change; in a trigger %1 stands
// for the last card's identifier and %2 for the category Bank's.
struct FileChange
{
    const char* name;
    const char* sql;
    // Run on the wallet's own connection, where a temporary trigger refuses a write part of
    // the way through: one another program makes on the file is refused before the first.
    bool ownConnection = false;
};

// googletest prints a parameter through PrintTo when one is found. With it, failures show the
// change's name rather than raw bytes.
void PrintTo(const FileChange& change, std::ostream* out)
{
    *out << change.name;
}

std::string NameOf(const testing::TestParamInfo<FileChange>& info)
{
    return info.param.name;
}

// A save in the encrypt pass that the wallet file refuses.
class PasswordChangeRefusedSaveTest : public PasswordChangeTest,
                                      public testing::WithParamInterface<FileChange>
{
};

TEST_P(PasswordChangeRefusedSaveTest, LeavesTheOldPasswordAndEveryObjectAsTheyWere)
{
    // The fixture's card and category identifiers are filled into the SQL before it runs.
    const QString sql = QString::fromLatin1(GetParam().sql).arg(lastCard).arg(bank);
    if (GetParam().ownConnection) {
        wallet.ExecuteOnOwnConnection(sql);
    } else {
        ExecuteOnFile(wallet.Path(), sql);
    }
    PassWatcher watcher;
    prompts.answerMessage(platform::PromptAnswer::Ok);

    EXPECT_EQ(ChangePasswordFlow(wallet.layer, CDataLayer::PasswordNumeric, kNewPin),
              PasswordChangeResult::Failed);

    // Both passes ran: the refusal comes during the encrypt pass. Still only kNotChanged is shown,
    // and the old password and every object remain.
    EXPECT_EQ(watcher.Captions(), (QStringList{kDecrypting, kEncrypting}));
    EXPECT_EQ(Messages(),
              (std::vector<std::pair<QString, PromptIcon>>{{kNotChanged, PromptIcon::Warning}}));
    ExpectOldPasswordInForce();

    // No transaction is left open: a later save is written for good.
    CCategory later;
    later.SetName(u"Later");
    // Saved on the live connection and read back through a fresh one, so the save must have been
    // committed.
    ASSERT_EQ(wallet.layer.Save(&later), 1);
    const auto reopened = Reopen();
    ASSERT_EQ(reopened->Authenticate(kOldPassword), 1);
    CCategory readBack;
    readBack.SetId(later.GetId());
    ASSERT_EQ(reopened->Load(&readBack), 1);
    EXPECT_EQ(FromText(readBack.GetName()), QStringLiteral("Later"));
}

// RAISE(ABORT) undoes only the refused statement and leaves the surrounding transaction open,
// while RAISE(ROLLBACK) ends the whole transaction. The flow must restore everything in both
// cases. Each trigger refuses the save of one object after others in the same pass were saved.
const FileChange kRefusedSaves[] = {
    {"CardUpdate",
     "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Card WHEN OLD.id = %1 "
     "BEGIN SELECT RAISE(ABORT, 'refused'); END",
     true},
    {"CardValueUpdate",
     "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON CardData WHEN OLD.Card_Id = %1 "
     "BEGIN SELECT RAISE(ABORT, 'refused'); END",
     true},
    {"CategoryUpdate",
     "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Category WHEN OLD.id = %2 "
     "BEGIN SELECT RAISE(ABORT, 'refused'); END",
     true},
    // No trigger: the cards before it are saved knowing what they stored without reading it.
    {"LastCardChecked", "ALTER TABLE Card ADD COLUMN Frozen TEXT CHECK (Frozen IS NULL OR "
                        "Frozen = Name); UPDATE Card SET Frozen = Name WHERE id = %1"},
    // The engine itself rolls the whole transaction back.
    {"WholeTransactionRolledBack",
     "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Card WHEN OLD.id = %1 "
     "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END",
     true},
};

INSTANTIATE_TEST_SUITE_P(EncryptPass, PasswordChangeRefusedSaveTest,
                         testing::ValuesIn(kRefusedSaves), NameOf);

// Another program gives the wallet's tables a trigger that would change what the change
// writes: the wallet is damaged, the user is told so, and nothing changes.
TEST_F(PasswordChangeTest, ATriggerAnotherProgramMadeIsDamageAndNothingChanges)
{
    // Unlike the temporary triggers, this one is stored in the file by another connection and
    // fires on every connection. After any value update it overwrites the value. The flow must
    // report damage with the string-table text and icon and change nothing.
    ExecuteOnFile(wallet.Path(),
                  QStringLiteral("CREATE TRIGGER blank AFTER UPDATE ON CardData BEGIN "
                                 "UPDATE CardData SET Value = '(NULL)' WHERE rowid = NEW.rowid; "
                                 "END"));
    prompts.answerMessage(platform::PromptAnswer::Ok);

    EXPECT_EQ(ChangePasswordFlow(wallet.layer, CDataLayer::PasswordNumeric, kNewPin),
              PasswordChangeResult::Failed);

    EXPECT_EQ(Messages(), (std::vector<std::pair<QString, PromptIcon>>{
                              {LoadResString(kWalletDamagedText), kWalletDamagedIcon}}));
    // The trigger is dropped before the old-password check runs.
    ExecuteOnFile(wallet.Path(), QStringLiteral("DROP TRIGGER blank"));
    ExpectOldPasswordInForce();
}

// A load in the decrypt pass that fails.
class PasswordChangeFailedLoadTest : public PasswordChangeTest,
                                     public testing::WithParamInterface<FileChange>
{
};

// Renaming a table makes a load in the decrypt pass fail. The password step is never reached
// (asked stays false), only the decrypt caption appears, and the fresh connection still opens with
// the old alphanumeric password.
TEST_P(PasswordChangeFailedLoadTest, StopsBeforeThePasswordIsAskedFor)
{
    ExecuteOnFile(wallet.Path(), QString::fromLatin1(GetParam().sql));
    PassWatcher watcher;
    prompts.answerMessage(platform::PromptAnswer::Ok);
    bool asked = false;

    EXPECT_EQ(ChangePasswordFlow(wallet.layer,
                                 [&](CDataLayer& layer) {
                                     asked = true;
                                     return layer.SetPassword(CDataLayer::PasswordNumeric,
                                                              ToText(kNewPin)) == 1;
                                 }),
              PasswordChangeResult::Failed);

    EXPECT_FALSE(asked);
    EXPECT_EQ(watcher.Captions(), QStringList{kDecrypting});
    EXPECT_EQ(Messages(),
              (std::vector<std::pair<QString, PromptIcon>>{{kNotChanged, PromptIcon::Warning}}));
    const auto reopened = Reopen();
    EXPECT_EQ(reopened->Authenticate(kOldPassword), 1);
    EXPECT_EQ(reopened->GetPasswordType(), CDataLayer::PasswordAlphanumeric);
}

const FileChange kFailedLoads[] = {
    {"CategoriesCannotBeListed", "ALTER TABLE Category RENAME TO Hidden"},
    {"CardValuesCannotBeRead", "ALTER TABLE CardData RENAME TO Hidden"},
};

INSTANTIATE_TEST_SUITE_P(DecryptPass, PasswordChangeFailedLoadTest, testing::ValuesIn(kFailedLoads),
                         NameOf);

// RefusedThreads lives only in the inner block, so thread creation is refused just while the flow
// runs and works again for the checks. result starts as Changed, so the check passes only if the
// flow returns Failed.
TEST_F(PasswordChangeTest, APassTheSystemHasNoThreadForFailsTheChangeAndKeepsTheOldPassword)
{
    PassWatcher watcher;
    prompts.answerMessage(platform::PromptAnswer::Ok);
    bool asked = false;
    PasswordChangeResult result = PasswordChangeResult::Changed;
    {
        // With no thread for its worker, the decrypt pass cannot run, so the flow fails before it
        // ever asks for a password.
        const testsupport::RefusedThreads refused;
        result = ChangePasswordFlow(wallet.layer, [&](CDataLayer& layer) {
            asked = true;
            return layer.SetPassword(CDataLayer::PasswordNumeric, ToText(kNewPin)) == 1;
        });
    }

    EXPECT_EQ(result, PasswordChangeResult::Failed);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Messages(),
              (std::vector<std::pair<QString, PromptIcon>>{{kNotChanged, PromptIcon::Warning}}));
    ExpectOldPasswordInForce();
}

// When another program holds the wallet (BEGIN EXCLUSIVE in a process of its own), and how
// the change sets its new password.
enum class HeldAt
{
    // Held before the flow starts, so the decrypt pass meets the held wallet first.
    DecryptPass,
    // The password the caller already has, stored.
    PasswordStore,
    // The password the user typed, as the Change Password command asks for it, stored.
    TypedPasswordStore,
};

struct BusyChange
{
    const char* name;
    HeldAt heldAt;
    // The answer given to the retry question.
    platform::PromptAnswer answer;
};

void PrintTo(const BusyChange& change, std::ostream* out)
{
    *out << change.name;
}

class PasswordChangeBusyTest : public PasswordChangeTest,
                               public testing::WithParamInterface<BusyChange>
{
protected:
    // The layer's waits go through m_clock. The destructor clears it in its body, before the
    // member itself is destroyed.
    PasswordChangeBusyTest() { wallet.layer.SetWaitClock(&m_clock); }
    ~PasswordChangeBusyTest() override { wallet.layer.SetWaitClock(nullptr); }

    // Emplacing replaces any earlier holder. other stays set after Release, which later code
    // relies on.
    void Hold()
    {
        other.emplace(wallet.Path());
        EXPECT_TRUE(other->IsHeld());
    }

    // The user's dialogs: the decrypt pass, the type, the password twice and, unless the
    // change was cancelled, the encrypt pass.
    void ScriptTypedPassword(bool changed)
    {
        // Each Then answers the next modal dialog, which must have that type. The two
        // CDlgPassword1 steps are the password and its confirmation. The encrypt pass is scripted
        // only when the change goes ahead, since a cancel stops the flow before it.
        ModalDialogScript& dialogs = m_dialogs.emplace();
        dialogs.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
        dialogs.Then<CDlgPasswordType>([](CDlgPasswordType& dialog) {
            FindControl<QRadioButton>(&dialog, DlgPasswordTypeControl::DesktopAlphanumeric)
                ->setChecked(true);
            PressDone(dialog);
        });
        dialogs.Then<CDlgPassword1>(TypePassword(kTypedPassword));
        dialogs.Then<CDlgPassword1>(TypePassword(kTypedPassword));
        if (changed) {
            dialogs.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
        }
    }

    const QString kTypedPassword = QStringLiteral("new secret");
    // Desktop edition, because the script selects the desktop alphanumeric radio button.
    const ScopedEdition m_desktop{Edition::Desktop};
    PassingWaitClock m_clock;
    std::optional<WalletHeldElsewhere> other;

private:
    // Only where the user types the password: it answers every dialog the flow shows.
    std::optional<ModalDialogScript> m_dialogs;
};

TEST_P(PasswordChangeBusyTest, AsksWhetherToRetryAndEndsWhollyChangedOrWhollyAsItWas)
{
    const BusyChange& change = GetParam();
    const bool retried = change.answer == platform::PromptAnswer::Retry;
    // The other program lets go while the question shows.
    ObservedUiPrompts observed(prompts, [this](const platform::MessagePrompt& prompt) {
        // Only the retry question has RetryCancel buttons, so the holder releases exactly while
        // that question is up and before the queued answer is returned.
        if (prompt.buttons == platform::PromptButtons::RetryCancel && other) {
            EXPECT_TRUE(other->Release());
        }
    });
    // Installed after the fixture's service, so this observer is the one the flow uses during this
    // test.
    const platform::ScopedService<platform::UiPrompts> installed(observed);
    // Two answers are queued in order: first for the retry question, then Ok for the final
    // message.
    prompts.answerMessage(change.answer);
    prompts.answerMessage(platform::PromptAnswer::Ok);
    PassWatcher watcher;

    PasswordChangeResult result = PasswordChangeResult::NoNewPassword;
    switch (change.heldAt) {
    case HeldAt::DecryptPass:
        Hold();
        result = ChangePasswordFlow(wallet.layer, CDataLayer::PasswordNumeric, kNewPin);
        break;
    case HeldAt::PasswordStore:
        // The hold starts when the decrypt pass dialog hides, before the password is stored.
        // Because other stays set after Release, the end of the encrypt pass does not hold the
        // wallet again.
        watcher.onPassEnd = [this] {
            if (!other) {
                Hold();
            }
        };
        result = ChangePasswordFlow(wallet.layer, CDataLayer::PasswordNumeric, kNewPin);
        break;
    case HeldAt::TypedPasswordStore:
        ScriptTypedPassword(retried);
        // The hold starts inside the password step, just before SetPasswordFlow asks for the
        // password and stores it.
        result = ChangePasswordFlow(wallet.layer, [this](CDataLayer& layer) {
            Hold();
            return SetPasswordFlow(layer);
        });
        break;
    }

    // The retry question's expected text is string-table entry 920 with the wallet path in place
    // of %s.
    const QString busy = LoadResString(920).replace(QStringLiteral("%s"), wallet.Path());
    const QString newPassword =
        change.heldAt == HeldAt::TypedPasswordStore ? kTypedPassword : kNewPin;
    // A retry ends fully changed, with exactly one encrypt pass. A cancel ends as before with
    // none, and then neither the PIN nor the typed password opens the file.
    if (retried) {
        EXPECT_EQ(result, PasswordChangeResult::Changed);
        EXPECT_EQ(Messages(),
                  (std::vector<std::pair<QString, PromptIcon>>{
                      {busy, PromptIcon::Warning}, {kChanged, PromptIcon::Information}}));
        EXPECT_EQ(watcher.Captions().count(kEncrypting), 1);
        EXPECT_EQ(WalletContents(wallet.layer), before);
        const auto reopened = Reopen();
        EXPECT_EQ(reopened->Authenticate(kOldPassword), 0);
        ASSERT_EQ(reopened->Authenticate(ToText(newPassword)), 1);
        EXPECT_EQ(WalletContents(*reopened), before);
    } else {
        EXPECT_EQ(result, PasswordChangeResult::Failed);
        EXPECT_EQ(Messages(),
                  (std::vector<std::pair<QString, PromptIcon>>{
                      {busy, PromptIcon::Warning}, {kNotChanged, PromptIcon::Warning}}));
        EXPECT_EQ(watcher.Captions().count(kEncrypting), 0);
        ExpectOldPasswordInForce();
        EXPECT_EQ(Reopen()->Authenticate(ToText(newPassword)), 0);
    }
}

const BusyChange kBusyChanges[] = {
    {"DecryptPassRetried", HeldAt::DecryptPass, platform::PromptAnswer::Retry},
    {"DecryptPassCancelled", HeldAt::DecryptPass, platform::PromptAnswer::Cancel},
    {"PasswordStoreRetried", HeldAt::PasswordStore, platform::PromptAnswer::Retry},
    {"PasswordStoreCancelled", HeldAt::PasswordStore, platform::PromptAnswer::Cancel},
    {"TypedPasswordStoreRetried", HeldAt::TypedPasswordStore, platform::PromptAnswer::Retry},
    {"TypedPasswordStoreCancelled", HeldAt::TypedPasswordStore, platform::PromptAnswer::Cancel},
};

INSTANTIATE_TEST_SUITE_P(HeldElsewhere, PasswordChangeBusyTest, testing::ValuesIn(kBusyChanges),
                         [](const testing::TestParamInfo<BusyChange>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(PasswordChangeTest, TheDecryptPassLoadsEveryObjectCompletely)
{
    // Runs the decrypt pass alone. A new dialog starts in DecryptPass mode and is accepted when
    // its worker finishes. Categories come back in the order added, then cards with their notes
    // and field counts.
    CDlgPasswordChangeStatus dialog(wallet.layer);
    EXPECT_EQ(dialog.GetMode(), CDlgPasswordChangeStatus::DecryptPass);

    ASSERT_EQ(dialog.exec(), QDialog::Accepted);

    QStringList loaded;
    const CCategoryList& categories = dialog.GetCategories();
    for (int index = 0; index < categories.GetCount(); ++index) {
        loaded << FromText(categories.GetCategory(index)->GetName());
    }
    const CCardList& cards = dialog.GetCards();
    for (int index = 0; index < cards.GetCount(); ++index) {
        const CCard* card = cards.GetCard(index);
        loaded << QStringLiteral("%1 | %2 | %3 values")
                      .arg(FromText(card->GetName()), FromText(card->GetNotes()))
                      .arg(card->GetFields()->GetCount());
    }
    // For example, Épargne has 2 values and Spare key has 0. Login's null notes print as nothing
    // between the separators.
    EXPECT_EQ(loaded, (QStringList{QStringLiteral("Home"), QStringLiteral("Bänk Ærø"),
                                   QStringLiteral("Work"),
                                   QStringLiteral("Épargne ✓ | Filiale in München | 2 values"),
                                   QStringLiteral("Spare key | Under the mat | 0 values"),
                                   QStringLiteral("Login |  | 1 values")}));
}

TEST_F(PasswordChangeTest, ThePassDialogCannotBeClosedWhileItsWorkerRuns)
{
    CDlgPasswordChangeStatus dialog(wallet.layer);
    auto* bar = FindControl<QProgressBar>(&dialog, DlgPasswordChangeStatusControl::DesktopProgress);
    ASSERT_NE(bar, nullptr);
    bool visibleAfterClosing = false;
    bool tried = false;
    // The first steps shown arrive before the end of the pass, which is queued after them
    // (steps that come faster than they are shown arrive together).
    QObject::connect(bar, &QProgressBar::valueChanged, &dialog, [&](int value) {
        // std::exchange sets tried and returns its old value, so the handler acts once, at the
        // first step of at least 1. Rejecting, closing and pressing Escape must all leave the
        // dialog visible. exec still returns Accepted after all 6 steps.
        if (value < 1 || std::exchange(tried, true)) {
            return;
        }
        dialog.reject();
        dialog.close();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        visibleAfterClosing = dialog.isVisible();
    });

    EXPECT_EQ(dialog.exec(), QDialog::Accepted);

    EXPECT_TRUE(visibleAfterClosing);
    EXPECT_EQ(bar->value(), 6);
    EXPECT_EQ(dialog.GetCards().GetCount(), 3);
    // Once the pass is over the dialog closes as any other.
    dialog.show();
    // With the pass over, reject hides the dialog as it would any other.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
