// A wallet that another connection or program is using: the data layer waits for its
// locks, and marks the file as in use while it is connected.

#include "WalletFixture.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace brennic::testing {
namespace {

// Whether a program could take the wallet for itself at once, as a program that replaces
// wallet files asks before it does. Asked from a separate process.
bool OtherProgramCanTakeExclusively(const std::filesystem::path& path)
{
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether another process could begin writing the wallet at once.
bool OtherProcessCanWrite(const std::filesystem::path& path)
{
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        const bool began =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        _exit(began ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How many times this process has the file open.
int TimesOpen(const std::filesystem::path& path)
{
    const std::filesystem::path file = std::filesystem::canonical(path);
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == file) {
            ++count;
        }
    }
    return count;
}

// Waits (up to a generous bound) until condition holds.
template <typename Condition>
bool WaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

using BusyWalletTest = WalletTest;

TEST_F(BusyWalletTest, ConnectedWalletIsMarkedInUseUntilDisconnected)
{
    EXPECT_FALSE(OtherProgramCanTakeExclusively(m_walletPath));
    // The mark leaves the engine's own locks alone: another process still cannot write
    // while this one holds a write transaction, and can once it ended.
    ASSERT_EQ(m_layer.BeginTransaction(), 1);
    addCategory(u"pending");
    EXPECT_FALSE(OtherProcessCanWrite(m_walletPath));
    ASSERT_EQ(m_layer.CommitTransaction(), 1);
    EXPECT_TRUE(OtherProcessCanWrite(m_walletPath));

    m_layer.Disconnect();
    EXPECT_TRUE(OtherProgramCanTakeExclusively(m_walletPath));
    ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    EXPECT_FALSE(OtherProgramCanTakeExclusively(m_walletPath));
}

TEST_F(BusyWalletTest, WalletHeldExclusivelyByAnotherProgramDoesNotOpen)
{
    m_layer.Disconnect();
    const int fd = ::open(m_walletPath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // Refused once it has waited as long as it would for a writer, as busy: it may be tried
    // again.
    CDataLayer layer;
    EXPECT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectBusy);
    EXPECT_EQ(layer.IsConnected(), 0);
    ::close(fd);
    EXPECT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
}

// Another process that holds the wallet with an exclusive engine lock (nothing can even read
// it) from construction until Release.
class ExclusiveHolder
{
public:
    explicit ExclusiveHolder(const std::filesystem::path& path)
    {
        int held[2] = {-1, -1};
        int release[2] = {-1, -1};
        if (::pipe(held) != 0 || ::pipe(release) != 0) {
            return;
        }
        m_child = fork();
        if (m_child == 0) {
            // Only the parent's end may keep the release pipe open.
            ::close(release[1]);
            ::close(held[0]);
            sqlite3* db = nullptr;
            const bool began =
                sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char mark = began ? 'y' : 'n';
            char ignored = 0;
            if (::write(held[1], &mark, 1) != 1 || ::read(release[0], &ignored, 1) < 0) {
                _exit(2);
            }
            _exit(0);
        }
        ::close(held[1]);
        ::close(release[0]);
        m_release = release[1];
        char mark = 0;
        m_held = ::read(held[0], &mark, 1) == 1 && mark == 'y';
        ::close(held[0]);
    }
    ~ExclusiveHolder() { Release(); }
    ExclusiveHolder(const ExclusiveHolder&) = delete;
    ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;

    bool IsHeld() const { return m_held; }
    void Release()
    {
        if (m_release >= 0) {
            ::close(m_release);
            m_release = -1;
        }
        if (m_child > 0) {
            int status = 0;
            waitpid(m_child, &status, 0);
            m_child = -1;
        }
    }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_held = false;
};

TEST_F(BusyWalletTest, WalletAnotherProgramKeepsForItselfIsReportedBusyNotUnusable)
{
    m_layer.Disconnect();
    ExclusiveHolder other(m_walletPath);
    ASSERT_TRUE(other.IsHeld());

    CDataLayer layer;
    EXPECT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectBusy);
    EXPECT_EQ(layer.IsConnected(), 0);

    other.Release();
    EXPECT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(layer.Authenticate(kPassword), 1);
}

TEST_F(BusyWalletTest, ConnectWaitsWhileAnotherProgramHoldsTheWalletForAMoment)
{
    m_layer.Disconnect();
    const int fd = ::open(m_walletPath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // As a file sync copying the wallet lets go once it is done: here once the connection has
    // opened the wallet and asks for its mark.
    std::thread releaser([this, fd] {
        WaitFor([this] { return TimesOpen(m_walletPath) > 1; });
        ::close(fd);
    });
    CDataLayer layer;
    EXPECT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    releaser.join();
    EXPECT_EQ(layer.Authenticate(kPassword), 1);
}

TEST_F(BusyWalletTest, ConnectWaitsForAWriterInsteadOfMisreadingTheWallet)
{
    m_layer.Disconnect();
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(m_walletPath.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // Nothing can read the wallet while this lock is held.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE; UPDATE Category SET Icon = Icon", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    // The writer finishes once the connection has begun, while it waits for the lock.
    std::thread finisher([&] {
        WaitFor([&] { return !OtherProgramCanTakeExclusively(m_walletPath); });
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    CDataLayer layer;
    EXPECT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    finisher.join();
    sqlite3_close(writer);
    EXPECT_EQ(layer.Authenticate(kPassword), 1);
}

} // namespace
} // namespace brennic::testing
