/*
 * Tests UserSecretProtector, which turns a secret into a blob bound to a context byte string and
 * back, using a key kept in a file or, when enabled, in a Secret Service. Most tests use file-only
 * protectors keyed in a temporary folder and check that blobs differ each time and fail on any
 * change or wrong context. They also check that the key file is made private, is replaced when
 * damaged, too open or foreign, and is shared by protectors that start at once.
 */
#include "platform/UserSecretProtector.h"

#include "testsupport/ScopedEnvironment.h"
#include "testsupport/ScopedUmask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// One context shared by the tests that do not vary it; only its bytes matter, as Unprotect must be
// given the same ones Protect was.
const QByteArray kContext = QByteArrayLiteral("3735928559");

mode_t PermissionsOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    // Keeps the permission bits, setuid, setgid and sticky included, and drops the file type bits,
    // so a folder compares to 0700 and a file to 0600.
    return status.st_mode & 07777;
}

// Protectors that keep their key in a file of a temporary folder, never in a Secret Service.
class UserSecretProtectorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Each user name gets its own subtree of the temporary folder, so two names give two separate
    // key files and so two keys.
    QString keyFile(const QString& user = QStringLiteral("tavish")) const
    {
        return folder.filePath(user + QStringLiteral("/delcora/user-key/user.key"));
    }

    static UserSecretProtector fileOnly(const QString& path)
    {
        return UserSecretProtector({.secretService = false, .keyFilePath = path});
    }

    QTemporaryDir folder;
};

TEST_F(UserSecretProtectorTest, RoundTripsSecretsOfAnySizeWithAFreshNonceEachTime)
{
    const UserSecretProtector protector = fileOnly(keyFile());
    // An empty secret, one byte, multibyte UTF-8, embedded zero bytes that a C string would cut,
    // and 4096 bytes.
    const QByteArray secrets[] = {
        QByteArray(),
        QByteArrayLiteral("p"),
        QString(50, QChar(u'\u00e9')).toUtf8(),
        QByteArray("with\0zero\0bytes", 15),
        QByteArray(4096, 'x'),
    };
    for (const QByteArray& secret : secrets) {
        const std::optional<QByteArray> first = protector.Protect(secret, kContext);
        const std::optional<QByteArray> second = protector.Protect(secret, kContext);
        ASSERT_TRUE(first && second) << secret.size();
        EXPECT_NE(*first, *second) << "two blobs of one secret must not be alike";
        EXPECT_EQ(protector.Unprotect(*first, kContext), secret);
        EXPECT_EQ(protector.Unprotect(*second, kContext), secret);
        // An empty array is found in any array and a single byte may turn up in random-looking
        // output by chance, so only longer secrets are searched for.
        if (secret.size() > 1) {
            EXPECT_FALSE(first->contains(secret)) << "the secret is never in the clear";
        }
    }
}

TEST_F(UserSecretProtectorTest, AnyChangedByteOrCutBlobFails)
{
    const UserSecretProtector protector = fileOnly(keyFile());
    const std::optional<QByteArray> blob = protector.Protect("correct horse", kContext);
    ASSERT_TRUE(blob);
    for (qsizetype i = 0; i < blob->size(); ++i) {
        // Flipping the lowest and the highest bit of every byte in turn leaves no position of the
        // blob unchecked.
        for (const char flip : {'\x01', '\x80'}) {
            QByteArray changed = *blob;
            changed[i] = static_cast<char>(changed[i] ^ flip);
            EXPECT_EQ(protector.Unprotect(changed, kContext), std::nullopt) << "byte " << i;
        }
    }
    // Every proper prefix, the empty blob included, must fail, and so must one extra trailing
    // byte.
    for (qsizetype size = 0; size < blob->size(); ++size) {
        EXPECT_EQ(protector.Unprotect(blob->first(size), kContext), std::nullopt) << size;
    }
    EXPECT_EQ(protector.Unprotect(*blob + 'x', kContext), std::nullopt);
}

TEST_F(UserSecretProtectorTest, ABlobOnlyOpensInItsOwnContext)
{
    const UserSecretProtector protector = fileOnly(keyFile());
    const std::optional<QByteArray> blob = protector.Protect("secret", "42");
    ASSERT_TRUE(blob);
    // A neighbour, a longer and a shorter context, the empty one and the same digits with a
    // trailing zero byte all differ from "42" in a byte or in length, and each must fail.
    for (const QByteArray& other : {QByteArray("43"), QByteArray("420"), QByteArray("4"),
                                    QByteArray(), QByteArray("42\0", 3)}) {
        EXPECT_EQ(protector.Unprotect(*blob, other), std::nullopt) << other.toStdString();
    }
    EXPECT_EQ(protector.Unprotect(*blob, "42"), "secret");
}

TEST_F(UserSecretProtectorTest, TheFirstProtectCreatesAPrivateKeyFileInAPrivateFolder)
{
    const QString path = keyFile();
    const UserSecretProtector protector = fileOnly(path);
    // A 64-byte blob is offered before any key exists; it must fail without a key file being
    // written.
    EXPECT_EQ(protector.Unprotect(QByteArray(64, 'b'), kContext), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(path)) << "reading never creates a key";

    ASSERT_TRUE(protector.Protect("secret", kContext));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(PermissionsOf(path), 0600u);
    EXPECT_EQ(PermissionsOf(QFileInfo(path).absolutePath()), 0700u);
    EXPECT_EQ(QFileInfo(path).size(), 32);
    EXPECT_THAT(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
                ::testing::ElementsAre("user.key"))
        << "no temporary file stays behind";
}

TEST_F(UserSecretProtectorTest, AnotherProtectorOfTheSameUserReadsTheBlobButAnotherUserCannot)
{
    const std::optional<QByteArray> blob = fileOnly(keyFile()).Protect("secret", kContext);
    ASSERT_TRUE(blob);
    EXPECT_EQ(fileOnly(keyFile()).Unprotect(*blob, kContext), "secret");

    const UserSecretProtector otherUser = fileOnly(keyFile(QStringLiteral("ailsa")));
    EXPECT_EQ(otherUser.Unprotect(*blob, kContext), std::nullopt);
    ASSERT_TRUE(otherUser.Protect("hers", kContext));
    EXPECT_EQ(otherUser.Unprotect(*blob, kContext), std::nullopt)
        << "with a key of its own it still cannot read a blob of another key";
}

TEST_F(UserSecretProtectorTest, ADamagedKeyFileIsReplacedAndWhatItProtectedIsLost)
{
    const QString path = keyFile();
    const std::optional<QByteArray> blob = fileOnly(path).Protect("secret", kContext);
    ASSERT_TRUE(blob);
    QFile file(path);
    // Cutting the key file to 31 bytes, one short of its size, makes it unusable; a new Protect
    // must then write a fresh private key.
    ASSERT_TRUE(file.resize(31));

    EXPECT_EQ(fileOnly(path).Unprotect(*blob, kContext), std::nullopt);
    const std::optional<QByteArray> fresh = fileOnly(path).Protect("new", kContext);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fileOnly(path).Unprotect(*fresh, kContext), "new");
    EXPECT_EQ(PermissionsOf(path), 0600u);
}

TEST_F(UserSecretProtectorTest, AKeyFileOthersMayReadOrWriteIsNeverUsed)
{
    // Each mode grants the group or others read or write access, alone or together; every one must
    // make the protector distrust the file.
    for (const mode_t mode : {0640, 0620, 0604, 0602, 0660, 0666}) {
        SCOPED_TRACE(mode);
        const QString path = keyFile();
        const std::optional<QByteArray> blob = fileOnly(path).Protect("secret", kContext);
        ASSERT_TRUE(blob);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);

        EXPECT_EQ(fileOnly(path).Unprotect(*blob, kContext), std::nullopt);
        const std::optional<QByteArray> fresh = fileOnly(path).Protect("new", kContext);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fileOnly(path).Unprotect(*fresh, kContext), "new");
        EXPECT_EQ(PermissionsOf(path), 0600u);
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(UserSecretProtectorTest, AKeyFileOfAnotherUserIsNeverUsed)
{
    // Only a privileged process may give a file to another owner, so without root the test cannot
    // set up its case.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs the right to do so";
    }
    const QString path = keyFile();
    const std::optional<QByteArray> blob = fileOnly(path).Protect("secret", kContext);
    ASSERT_TRUE(blob);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);

    EXPECT_EQ(fileOnly(path).Unprotect(*blob, kContext), std::nullopt);
    ASSERT_TRUE(fileOnly(path).Protect("new", kContext));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_uid, ::geteuid());
}

TEST_F(UserSecretProtectorTest, EveryFolderMadeForTheKeyIsTheOwnersAloneWhateverTheUmask)
{
    // The masks clear nothing, the usual group and other write bits, and everything but owner
    // read; the created folders and file must have the same modes under each.
    for (const mode_t mask : {0000, 0022, 0277}) {
        SCOPED_TRACE(mask);
        // The mask is formatted in decimal, so 0022 gives user18 and 0277 gives user191: each pass
        // makes its folders anew.
        const QString user = QStringLiteral("user%1").arg(mask);
        const QString path = keyFile(user);
        bool kept = false;
        {
            const ScopedUmask umask(mask);
            kept = fileOnly(path).Protect("secret", kContext).has_value();
        }
        ASSERT_TRUE(kept);
        // The data folder, the program's folder in it and the key's folder were all missing.
        for (const QString& made : {user, user + QStringLiteral("/delcora"),
                                    user + QStringLiteral("/delcora/user-key")}) {
            EXPECT_EQ(PermissionsOf(folder.filePath(made)), 0700u) << made.toStdString();
        }
        EXPECT_EQ(PermissionsOf(path), 0600u);
    }
}

TEST_F(UserSecretProtectorTest, ProtectorsStartingAtOnceAgreeOnOneKey)
{
    const QString path = keyFile();
    constexpr int kWriters = 8;
    std::vector<std::optional<QByteArray>> blobs(kWriters);
    {
        // Leaving the block destroys the jthreads, which joins each of them, so every slot is
        // filled before the checks.
        std::vector<std::jthread> writers;
        for (int i = 0; i < kWriters; ++i) {
            writers.emplace_back([&blobs, &path, i] {
                blobs[i] = fileOnly(path).Protect(QByteArray::number(i), kContext);
            });
        }
    }
    for (int i = 0; i < kWriters; ++i) {
        ASSERT_TRUE(blobs[i]) << i;
        // A fresh protector must open every blob; if two threads had each written a key of their
        // own, the blobs sealed with the overwritten one would fail here.
        EXPECT_EQ(fileOnly(path).Unprotect(*blobs[i], kContext), QByteArray::number(i)) << i;
    }
}

TEST_F(UserSecretProtectorTest, WhenNothingCanHoldAKeyNothingIsProtected)
{
    // A plain file sits where the key's folder chain must begin, so no folder can be made beneath
    // it and Protect must give up.
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const UserSecretProtector protector = fileOnly(folder.filePath("blocker/user-key/user.key"));
    EXPECT_EQ(protector.Protect("secret", kContext), std::nullopt);
}

TEST(UserSecretProtectorPathTest, TheKeyFileLiesInTheUsersDataFolder)
{
    ScopedEnvironment home("HOME", QByteArray("/home/tavish"));
    // Only an absolute, non-empty XDG_DATA_HOME is used; unset, empty or relative, the path falls
    // back to .local/share under HOME.
    const struct
    {
        std::optional<QByteArray> dataHome;
        QString expected;
    } cases[] = {
        {QByteArray("/data"), "/data/delcora/user-key/user.key"},
        {std::nullopt, "/home/tavish/.local/share/delcora/user-key/user.key"},
        {QByteArray(), "/home/tavish/.local/share/delcora/user-key/user.key"},
        {QByteArray("relative/data"), "/home/tavish/.local/share/delcora/user-key/user.key"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(UserSecretProtector::DefaultKeyFilePath(), c.expected);
    }
}

// These run for real only on the private session bus of run-with-secret-service.sh, which
// sets VESSIK_TEST_SECRET_SERVICE; there a missing Secret Service is a failure. Anywhere else
// they skip, so that no test reaches the user's own keyring.
class SecretServiceTest : public UserSecretProtectorTest
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("VESSIK_TEST_SECRET_SERVICE")) {
            GTEST_SKIP() << "runs on the private session bus of run-with-secret-service.sh";
        }
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "no session bus";
        UserSecretProtectorTest::SetUp();
    }

    static UserSecretProtector withSecretService(const QString& path)
    {
        return UserSecretProtector({.secretService = true, .keyFilePath = path});
    }
};

TEST_F(SecretServiceTest, TheKeyLivesInTheSecretServiceAndNotInAFile)
{
    const QString firstFile = folder.filePath("first/user.key");
    const std::optional<QByteArray> blob = withSecretService(firstFile).Protect("pw", kContext);
    ASSERT_TRUE(blob);
    // No key file at the given path shows the key went to the Secret Service rather than the
    // fallback file.
    EXPECT_FALSE(QFileInfo::exists(firstFile)) << "the Secret Service could not be used";

    const QString secondFile = folder.filePath("second/user.key");
    EXPECT_EQ(withSecretService(secondFile).Unprotect(*blob, kContext), "pw");
    EXPECT_FALSE(QFileInfo::exists(secondFile));
    // A file-only protector at the first path finds no key there and cannot open the blob.
    EXPECT_EQ(fileOnly(firstFile).Unprotect(*blob, kContext), std::nullopt);
}

TEST_F(SecretServiceTest, AKeyFileMadeWhileTheServiceWasAwayStaysReadable)
{
    const QString path = keyFile();
    const std::optional<QByteArray> offline = fileOnly(path).Protect("offline", kContext);
    ASSERT_TRUE(offline);
    const std::optional<QByteArray> online =
        withSecretService(folder.filePath("other/user.key")).Protect("online", kContext);
    ASSERT_TRUE(online);

    const UserSecretProtector protector = withSecretService(path);
    // One protector opens both blobs, the one sealed with the service key and the one sealed with
    // the key file made while file-only, so it reads both places.
    EXPECT_EQ(protector.Unprotect(*online, kContext), "online");
    EXPECT_EQ(protector.Unprotect(*offline, kContext), "offline");
}

} // namespace
