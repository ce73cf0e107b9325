/*
 * Tests the remembered login password, which is kept per wallet store id in a temporary registry
 * as a protected binary value. It is read back only when it can be unprotected and removed when
 * the user opts out. The protector keeps its key in a temporary folder, and ScopedService swaps in
 * another protector or a broken one for the length of a block. RefuseRemovingValues adds a trigger
 * to the registry's database so that deletions fail, which shows when saving reports failure. A
 * second fixture runs the main frame's login and Change Password through scripted dialogs and
 * checks what is remembered afterwards and which warnings appear.
 */
#include "RememberedPassword.h"

#include "MainFrame.h"
#include "platform/Registry.h"
#include "platform/UserSecretProtector.h"
#include "support/DesktopTestFixtures.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/CommandIds.h"
#include "walletui/ControlIds.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/LoginFlow.h"
#include "walletui/PasswordChange.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/TestWalletFile.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using platform::RegKey;
using platform::RegResult;
using platform::RegType;
using platform::RegValue;
using platform::UserSecretProtector;

namespace {

// Splits each UTF-16 unit into its low byte and then its high byte; for example "é" (U+00E9) gives
// E9 00, the byte form a text registry value holds.
QByteArray Utf16LittleEndian(const QString& text)
{
    QByteArray bytes;
    for (const QChar unit : text) {
        bytes.append(static_cast<char>(unit.unicode() & 0xFF));
        bytes.append(static_cast<char>(unit.unicode() >> 8));
    }
    return bytes;
}

// Remembered passwords in a temporary registry, protected under a key of a temporary
// folder (never the Secret Service).
class RememberedPasswordTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(keys.isValid()); }

    // Reads the raw value named by the wallet's store id written in decimal, and returns nullopt
    // when either the key or the value is missing.
    std::optional<RegValue> StoredValue(const CDataLayer& layer) const
    {
        RegKey key;
        if (key.open(TemporaryRegistry::CurrentUser(platform::Machine::Desktop),
                     RememberedPasswordKeyPath()) != RegResult::Ok) {
            return std::nullopt;
        }
        RegValue value;
        if (key.queryValue(QString::number(layer.GetStoreId()), value) != RegResult::Ok) {
            return std::nullopt;
        }
        return value;
    }

    void Store(const QString& valueName, const RegValue& value) const
    {
        RegKey key;
        ASSERT_EQ(key.create(TemporaryRegistry::CurrentUser(platform::Machine::Desktop),
                             RememberedPasswordKeyPath()),
                  RegResult::Ok);
        ASSERT_EQ(key.setValue(valueName, value), RegResult::Ok);
    }

    // Each user name gets its own key file in its own subfolder of keys, so two names use
    // different key files.
    UserSecretProtector ProtectorOf(const QString& user) const
    {
        return UserSecretProtector(
            {.secretService = false, .keyFilePath = keys.filePath(user + "/user.key")});
    }

    // A protector whose key can never be kept: a file stands where its folder would be.
    UserSecretProtector UnusableProtector() const
    {
        // A plain file named file is left behind so that no folder can be made at file/keys.
        QFile blocker(blocked.filePath(QStringLiteral("file")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return UserSecretProtector(
            {.secretService = false, .keyFilePath = blocked.filePath("file/keys/user.key")});
    }

    // Members are initialised in declaration order, so keys must come before protector, whose
    // initialiser reads it. installedProtector comes after protector so it is destroyed first.
    QTemporaryDir keys;
    QTemporaryDir blocked;
    TemporaryRegistry registry;
    UserSecretProtector protector = ProtectorOf(QStringLiteral("tavish"));
    platform::ScopedService<UserSecretProtector> installedProtector{protector};
    TestWalletFile wallet;
};

TEST_F(RememberedPasswordTest, TheKeyIsTheFixedStoreKey)
{
    // Pins the exact key path, so any change to it would move every remembered password.
    EXPECT_EQ(RememberedPasswordKeyPath(),
              "Software\\Microsoft\\VirtShellDrv\\{B098904E-1D30-4C38-860B-002D6F54518A}");
}

TEST_F(RememberedPasswordTest, ARememberedPasswordIsStoredProtectedAndReadBack)
{
    // Nothing is stored yet, so loading gives an empty string.
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());

    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("s3cr\u00e9t"), true));

    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("s3cr\u00e9t"));
    const std::optional<RegValue> stored = StoredValue(wallet.layer);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, RegType::Binary);
    // Neither the UTF-16 little-endian bytes nor the ASCII prefix may appear, so the secret is
    // stored in neither text form.
    EXPECT_FALSE(stored->data.contains(Utf16LittleEndian(QStringLiteral("s3cr\u00e9t"))));
    EXPECT_FALSE(stored->data.contains("s3cr"));

    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("changed"), true));
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("changed"));
}

TEST_F(RememberedPasswordTest, LoggingInWithoutRememberForgetsThePassword)
{
    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), true));
    // Saving with remember false deletes the value and still returns true, and doing it again with
    // nothing stored also returns true.
    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), false));
    EXPECT_EQ(StoredValue(wallet.layer), std::nullopt);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());

    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), false));
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString()) << "nothing to forget is fine";
}

TEST_F(RememberedPasswordTest, EachStoreIdentifierHasItsOwnPasswordAndCopiesShareIt)
{
    TestWalletFile other;
    ASSERT_NE(other.layer.GetStoreId(), wallet.layer.GetStoreId());
    QTemporaryDir copyFolder;
    const QString copyPath = copyFolder.filePath(QStringLiteral("copy.vk2"));
    // A file copy keeps the store id, so the copy finds the first wallet's value under the same
    // name.
    ASSERT_TRUE(QFile::copy(wallet.Path(), copyPath));
    CDataLayer copy;
    ASSERT_EQ(copy.Connect(ToText(copyPath)), CDataLayer::ConnectOk);

    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("first"), true));
    EXPECT_TRUE(SaveRememberedPassword(other.layer, QStringLiteral("second"), true));

    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("first"));
    EXPECT_EQ(LoadRememberedPassword(other.layer), QStringLiteral("second"));
    EXPECT_EQ(LoadRememberedPassword(copy), QStringLiteral("first"));

    // Forgetting one store id leaves the other store id's value untouched.
    EXPECT_TRUE(SaveRememberedPassword(other.layer, QString(), false));
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("first"));
}

TEST_F(RememberedPasswordTest, WhatCannotBeUnprotectedCountsAsAbsent)
{
    TestWalletFile other;
    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("mine"), true));
    const std::optional<RegValue> mine = StoredValue(wallet.layer);
    ASSERT_TRUE(mine);

    // The value of one wallet copied to another wallet's name.
    Store(QString::number(other.layer.GetStoreId()), *mine);
    EXPECT_EQ(LoadRememberedPassword(other.layer), QString());

    // Another user's protection.
    {
        UserSecretProtector otherUser = ProtectorOf(QStringLiteral("ailsa"));
        platform::ScopedService<UserSecretProtector> asOtherUser(otherUser);
        // With a different key file installed the value cannot be unprotected, and leaving the
        // block restores the fixture's protector.
        EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());
    }
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("mine"));

    // A value changed on disk.
    RegValue changed = *mine;
    // Flips one bit of the middle byte; a tampered value also loads as empty.
    changed.data[changed.data.size() / 2] ^= 0x20;
    Store(QString::number(wallet.layer.GetStoreId()), changed);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());
}

TEST_F(RememberedPasswordTest, ATextValueOfTheOlderFormIsNeitherReadNorKept)
{
    const QString name = QString::number(wallet.layer.GetStoreId());
    // Runs twice, rewriting the text value each time, to cover both a save that remembers and one
    // that forgets.
    for (const bool remember : {true, false}) {
        RegValue text{RegType::Sz,
                      Utf16LittleEndian(QStringLiteral("old form")) + QByteArray(2, 0)};
        Store(name, text);
        EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());

        EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("new"), remember));
        const std::optional<RegValue> stored = StoredValue(wallet.layer);
        // Remembering replaces the text value with a binary one, while forgetting deletes it.
        if (remember) {
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->type, RegType::Binary);
            EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("new"));
        } else {
            EXPECT_EQ(stored, std::nullopt);
        }
    }
}

TEST_F(RememberedPasswordTest, APasswordReadBackIsCutToFiftyCharacters)
{
    const struct
    {
        QString saved;
        QString loaded;
    } cases[] = {
        {QString(50, u'p'), QString(50, u'p')},
        {QString(49, u'p') + "xyz", QString(49, u'p') + "x"},
        {QString(80, u'\u20ac'), QString(50, u'\u20ac')},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SaveRememberedPassword(wallet.layer, c.saved, true));
        EXPECT_EQ(LoadRememberedPassword(wallet.layer), c.loaded);
    }
}

TEST_F(RememberedPasswordTest, WhenNothingCanBeProtectedNoEarlierPasswordStays)
{
    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("earlier"), true));
    UserSecretProtector broken = UnusableProtector();
    platform::ScopedService<UserSecretProtector> useBroken(broken);

    // Saving still returns true here: the earlier value is removed and the newer one cannot be
    // protected, so nothing stays stored.
    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("newer"), true));

    EXPECT_EQ(StoredValue(wallet.layer), std::nullopt);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());
}

TEST_F(RememberedPasswordTest, AnUnusableRegistryIsSilent)
{
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Points the registry at a path under a plain file so its store cannot be created; saving
    // still returns true and loading gives an empty string.
    qputenv("VESSIK_REGISTRY", QFile::encodeName(folder.filePath("file/registry.db")));

    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), true));
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());
}

// The registry refusing to remove any value, as a store that cannot be written would.
void RefuseRemovingValues()
{
    // Opens the registry's SQLite file directly. A non-TEMP trigger is kept in the schema, so it
    // aborts every DELETE on RegValues for later connections too, while reads still work.
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open(QFile::encodeName(platform::Registry::storePath(platform::Machine::Desktop))
                         .constData(),
                     &db),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER keep BEFORE DELETE ON RegValues "
                           "BEGIN SELECT RAISE(ABORT, 'kept'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(RememberedPasswordTest, APasswordThatCannotBeForgottenIsAFailure)
{
    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), true));
    TestWalletFile nothingRemembered;
    RefuseRemovingValues();

    // Forgetting fails once deletion is refused, and the earlier password can still be loaded.
    EXPECT_FALSE(SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), false));
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("secret"));
    EXPECT_TRUE(SaveRememberedPassword(nothingRemembered.layer, QStringLiteral("secret"), false))
        << "nothing to forget is no failure";

    // A new password that cannot be protected forgets the earlier one, which stays here.
    UserSecretProtector broken = UnusableProtector();
    platform::ScopedService<UserSecretProtector> useBroken(broken);
    // With the earlier value undeletable and the new one unprotectable, saving reports failure.
    EXPECT_FALSE(SaveRememberedPassword(wallet.layer, QStringLiteral("newer"), true));
}

TEST_F(RememberedPasswordTest, AChangedPasswordReplacesOnlyARememberedOne)
{
    TestWalletFile nothingRemembered;
    EXPECT_TRUE(SaveRememberedPassword(wallet.layer, QStringLiteral("old"), true));

    // Replace writes only where a password is already remembered; with none it returns true and
    // stores nothing.
    EXPECT_TRUE(ReplaceRememberedPassword(wallet.layer, QStringLiteral("new")));
    EXPECT_TRUE(ReplaceRememberedPassword(nothingRemembered.layer, QStringLiteral("new")));

    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("new"));
    EXPECT_EQ(StoredValue(nothingRemembered.layer), std::nullopt);
}

// The program's shell around the current wallet: its login and Change Password keep the
// remembered password in step with the wallet's, and say when one cannot be forgotten.
class RememberedPasswordFrameTest : public DesktopProgramTest
{
protected:
    RememberedPasswordFrameTest()
    {
        m_settings.AutoAcceptPassword = false;
        m_frame.show();
    }

    CDataLayer& Wallet() { return m_wallet.Layer(); }

    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const platform::PromptRecord& record : m_prompts.records()) {
            texts << record.text;
        }
        return texts;
    }

    QTemporaryDir m_keys;
    // Declared after m_keys, whose path it reads, so that together with its ScopedService it is
    // installed before the frame is constructed.
    UserSecretProtector m_protector{
        {.secretService = false, .keyFilePath = m_keys.filePath(QStringLiteral("user.key"))}};
    platform::ScopedService<UserSecretProtector> m_installedProtector{m_protector};
    CMainFrame m_frame;
    ScopedEditionHooks m_installedShell{m_frame};
};

TEST_F(RememberedPasswordFrameTest, ALoginThatCannotForgetThePasswordSaysSo)
{
    ASSERT_TRUE(SaveRememberedPassword(Wallet(), QStringLiteral("secret"), true));
    RefuseRemovingValues();
    ModalDialogScript script;
    script.Then<CDlgPassword1>([](CDlgPassword1& dialog) {
        // Unticking Remember makes the login try to forget the password, which the trigger
        // refuses.
        FindControl<QCheckBox>(&dialog, PasswordDialogControl::DesktopRemember)->setChecked(false);
        PressDone(dialog);
    });
    m_prompts.answerMessage(platform::PromptAnswer::Ok);

    // The login itself still succeeds, and the only message shown is warning 922.
    EXPECT_TRUE(LoginFlow(Wallet()));

    EXPECT_EQ(MessageTexts(), QStringList{LoadResString(Edition::Desktop, 922)});
    EXPECT_EQ(m_prompts.records().front().icon, platform::PromptIcon::Warning);
}

TEST_F(RememberedPasswordFrameTest, ChangePasswordReplacesTheRememberedPasswordOnlyWhenItChanged)
{
    struct Case
    {
        const char* name;
        bool changeFails;
        QString newPassword;
        QString rememberedAfter;
    };
    // The failing case runs last because nothing drops its trigger afterwards.
    const Case cases[] = {
        {"changed", false, QStringLiteral("fresh"), QStringLiteral("fresh")},
        {"failed", true, QStringLiteral("other"), QStringLiteral("secret")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with "secret" remembered, so the failed case shows that this value is
        // kept.
        ASSERT_TRUE(SaveRememberedPassword(Wallet(), QStringLiteral("secret"), true));
        if (c.changeFails) {
            // The trigger aborts any UPDATE on Category, so the password change fails.
            m_wallet.ExecuteOnOwnConnection(
                QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Category "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        m_wallet.AddCategory(QStringLiteral("Travel"));
        ModalDialogScript script;
        ScriptDesktopPasswordChange(script, c.newPassword);
        m_prompts.answerMessage(platform::PromptAnswer::Ok);

        m_frame.OnCommand(CommandId::ChangePassword);

        // Five dialogs are shown in both cases, whether or not the change succeeds.
        EXPECT_EQ(script.Shown().size(), 5);
        EXPECT_EQ(LoadRememberedPassword(Wallet()), c.rememberedAfter);
    }
}

} // namespace
