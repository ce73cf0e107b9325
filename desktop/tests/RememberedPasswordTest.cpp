#include "RememberedPassword.h"

#include "platform/Registry.h"
#include "platform/UserSecretProtector.h"
#include "walletui/WalletText.h"
#include "walletui/testing/TemporaryRegistry.h"
#include "walletui/testing/TestWalletFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using platform::RegKey;
using platform::RegResult;
using platform::RegType;
using platform::RegValue;
using platform::UserSecretProtector;

namespace {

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

    UserSecretProtector ProtectorOf(const QString& user) const
    {
        return UserSecretProtector(
            {.secretService = false, .keyFilePath = keys.filePath(user + "/user.key")});
    }

    QTemporaryDir keys;
    TemporaryRegistry registry;
    UserSecretProtector protector = ProtectorOf(QStringLiteral("tavish"));
    platform::ScopedService<UserSecretProtector> installedProtector{protector};
    TestWalletFile wallet;
};

TEST_F(RememberedPasswordTest, TheKeyIsTheFixedStoreKey)
{
    EXPECT_EQ(RememberedPasswordKeyPath(),
              "Software\\Microsoft\\VirtShellDrv\\{B098904E-1D30-4C38-860B-002D6F54518A}");
}

TEST_F(RememberedPasswordTest, ARememberedPasswordIsStoredProtectedAndReadBack)
{
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());

    SaveRememberedPassword(wallet.layer, QStringLiteral("s3cr\u00e9t"), true);

    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("s3cr\u00e9t"));
    const std::optional<RegValue> stored = StoredValue(wallet.layer);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, RegType::Binary);
    EXPECT_FALSE(stored->data.contains(Utf16LittleEndian(QStringLiteral("s3cr\u00e9t"))));
    EXPECT_FALSE(stored->data.contains("s3cr"));

    SaveRememberedPassword(wallet.layer, QStringLiteral("changed"), true);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("changed"));
}

TEST_F(RememberedPasswordTest, LoggingInWithoutRememberForgetsThePassword)
{
    SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), true);
    SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), false);
    EXPECT_EQ(StoredValue(wallet.layer), std::nullopt);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());

    SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), false);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString()) << "nothing to forget is fine";
}

TEST_F(RememberedPasswordTest, EachStoreIdentifierHasItsOwnPasswordAndCopiesShareIt)
{
    TestWalletFile other;
    ASSERT_NE(other.layer.GetStoreId(), wallet.layer.GetStoreId());
    QTemporaryDir copyFolder;
    const QString copyPath = copyFolder.filePath(QStringLiteral("copy.vk2"));
    ASSERT_TRUE(QFile::copy(wallet.Path(), copyPath));
    CDataLayer copy;
    ASSERT_EQ(copy.Connect(ToText(copyPath)), CDataLayer::ConnectOk);

    SaveRememberedPassword(wallet.layer, QStringLiteral("first"), true);
    SaveRememberedPassword(other.layer, QStringLiteral("second"), true);

    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("first"));
    EXPECT_EQ(LoadRememberedPassword(other.layer), QStringLiteral("second"));
    EXPECT_EQ(LoadRememberedPassword(copy), QStringLiteral("first"));

    SaveRememberedPassword(other.layer, QString(), false);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("first"));
}

TEST_F(RememberedPasswordTest, WhatCannotBeUnprotectedCountsAsAbsent)
{
    TestWalletFile other;
    SaveRememberedPassword(wallet.layer, QStringLiteral("mine"), true);
    const std::optional<RegValue> mine = StoredValue(wallet.layer);
    ASSERT_TRUE(mine);

    // The value of one wallet copied to another wallet's name.
    Store(QString::number(other.layer.GetStoreId()), *mine);
    EXPECT_EQ(LoadRememberedPassword(other.layer), QString());

    // Another user's protection.
    {
        UserSecretProtector otherUser = ProtectorOf(QStringLiteral("ailsa"));
        platform::ScopedService<UserSecretProtector> asOtherUser(otherUser);
        EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());
    }
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QStringLiteral("mine"));

    // A value changed on disk.
    RegValue changed = *mine;
    changed.data[changed.data.size() / 2] ^= 0x20;
    Store(QString::number(wallet.layer.GetStoreId()), changed);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());
}

TEST_F(RememberedPasswordTest, ATextValueOfTheOlderFormIsNeitherReadNorKept)
{
    const QString name = QString::number(wallet.layer.GetStoreId());
    for (const bool remember : {true, false}) {
        RegValue text{RegType::Sz,
                      Utf16LittleEndian(QStringLiteral("old form")) + QByteArray(2, 0)};
        Store(name, text);
        EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());

        SaveRememberedPassword(wallet.layer, QStringLiteral("new"), remember);
        const std::optional<RegValue> stored = StoredValue(wallet.layer);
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
        SaveRememberedPassword(wallet.layer, c.saved, true);
        EXPECT_EQ(LoadRememberedPassword(wallet.layer), c.loaded);
    }
}

TEST_F(RememberedPasswordTest, WhenNothingCanBeProtectedNoEarlierPasswordStays)
{
    SaveRememberedPassword(wallet.layer, QStringLiteral("earlier"), true);
    QTemporaryDir blocked;
    QFile blocker(blocked.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserSecretProtector broken(
        {.secretService = false, .keyFilePath = blocked.filePath("file/keys/user.key")});
    platform::ScopedService<UserSecretProtector> useBroken(broken);

    SaveRememberedPassword(wallet.layer, QStringLiteral("newer"), true);

    EXPECT_EQ(StoredValue(wallet.layer), std::nullopt);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());
}

TEST_F(RememberedPasswordTest, AnUnusableRegistryIsSilent)
{
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("VESSIK_REGISTRY", QFile::encodeName(folder.filePath("file/registry.db")));

    SaveRememberedPassword(wallet.layer, QStringLiteral("secret"), true);
    EXPECT_EQ(LoadRememberedPassword(wallet.layer), QString());
}

} // namespace
