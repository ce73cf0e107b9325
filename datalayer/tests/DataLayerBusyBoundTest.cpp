// A wallet that another program holds for itself (BEGIN EXCLUSIVE, in a process of its own):
// a load or write waits for it a bounded time and then says that the wallet is busy, and an
// action that opened one bound waits that time once for all of its statements. The time is a
// clock of the test's that moves only while the connection waits, so no test waits for real.

#include "WalletFixture.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brennic::testing {
namespace {

using namespace std::chrono_literals;

// Lets the time a connection pauses pass at once.
class PassingClock final : public CWaitClock
{
public:
    TimePoint Now() const override { return m_now; }
    void Pause(std::chrono::milliseconds interval) override { m_now += interval; }

    // The time that passed since the last call.
    std::chrono::nanoseconds TakeElapsed()
    {
        const std::chrono::nanoseconds elapsed = m_now - m_taken;
        m_taken = m_now;
        return elapsed;
    }

private:
    TimePoint m_now{};
    TimePoint m_taken{};
};

// Another process that holds the wallet exclusively from construction until Release; the two
// meet through pipes, never on timing.
class OtherProgramHolding
{
public:
    explicit OtherProgramHolding(const std::filesystem::path& path)
    {
        int held[2] = {-1, -1};
        int release[2] = {-1, -1};
        EXPECT_EQ(::pipe(held), 0);
        EXPECT_EQ(::pipe(release), 0);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(held[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            const bool holds =
                sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = holds ? 'h' : 'n';
            (void)!::write(held[1], &answer, 1);
            char ignored = 0;
            (void)!::read(release[0], &ignored, 1);
            _exit(0);
        }
        ::close(held[1]);
        ::close(release[0]);
        m_release = release[1];
        char answer = 0;
        m_held = ::read(held[0], &answer, 1) == 1 && answer == 'h';
        ::close(held[0]);
    }
    ~OtherProgramHolding() { Release(); }
    OtherProgramHolding(const OtherProgramHolding&) = delete;
    OtherProgramHolding& operator=(const OtherProgramHolding&) = delete;

    bool IsHeld() const { return m_held; }

    // Returns once the other process has ended, which let the wallet go.
    void Release()
    {
        if (m_child <= 0) {
            return;
        }
        ::close(m_release);
        int status = 0;
        EXPECT_EQ(::waitpid(m_child, &status, 0), m_child);
        m_child = 0;
    }

private:
    pid_t m_child = 0;
    int m_release = -1;
    bool m_held = false;
};

class BusyBoundTest : public WalletTest
{
protected:
    void SetUp() override
    {
        WalletTest::SetUp();
        m_category = addCategory(u"Banking");
        m_card = addCard(u"Savings", m_category, {u"12-34-56"});
        m_layer.SetWaitClock(&m_clock);
    }
    void TearDown() override { m_layer.SetWaitClock(nullptr); }

    int LoadCategories()
    {
        CCategoryList categories;
        return m_layer.Load(&categories, 0);
    }
    int LoadCard()
    {
        CCard card;
        card.SetId(int(m_card));
        return m_layer.Load(&card, 0);
    }
    int LoadTemplates()
    {
        CTemplateList templates;
        return m_layer.Load(&templates);
    }
    int SaveCategory()
    {
        CCategory category;
        category.SetName(u"Travel");
        return m_layer.Save(&category);
    }

    PassingClock m_clock;
    long m_category = 0;
    long m_card = 0;
};

TEST_F(BusyBoundTest, OutsideAnActionEachStatementWaitsTheWholeWaitByItself)
{
    OtherProgramHolding other(m_walletPath);
    ASSERT_TRUE(other.IsHeld());

    const std::pair<const char*, std::function<int()>> operations[] = {
        {"categories", [this] { return LoadCategories(); }},
        {"card", [this] { return LoadCard(); }},
        {"save", [this] { return SaveCategory(); }},
    };
    for (const auto& [name, run] : operations) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureBusy);
        const std::chrono::nanoseconds waited = m_clock.TakeElapsed();
        EXPECT_GE(waited, CDataLayer::kBusyWait);
        EXPECT_LT(waited, CDataLayer::kBusyWait + 100ms);
    }
}

TEST_F(BusyBoundTest, AnActionWaitsOnceForAllOfItsStatements)
{
    const std::string before = raw().text("SELECT count(*) FROM Category");
    OtherProgramHolding other(m_walletPath);
    ASSERT_TRUE(other.IsHeld());
    {
        const CWaitBound action(m_layer);
        EXPECT_EQ(LoadCategories(), 0);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureBusy);
        const std::chrono::nanoseconds waited = m_clock.TakeElapsed();
        EXPECT_GE(waited, CDataLayer::kBusyWait);
        EXPECT_LT(waited, CDataLayer::kBusyWait + 100ms);

        // The rest of the action, loads and a write, gives up at once.
        EXPECT_EQ(LoadCard(), 0);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureBusy);
        EXPECT_EQ(LoadTemplates(), 0);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureBusy);
        EXPECT_EQ(SaveCategory(), 0);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureBusy);
        EXPECT_EQ(m_clock.TakeElapsed(), 0ns);

        // An action within it joins it: no wait of its own.
        {
            const CWaitBound inner(m_layer);
            EXPECT_EQ(LoadCard(), 0);
        }
        EXPECT_EQ(m_clock.TakeElapsed(), 0ns);

        // The user chose to wait again: the whole wait once more, for all that follows.
        CWaitBound(m_layer).Renew();
        EXPECT_EQ(LoadCard(), 0);
        EXPECT_EQ(LoadTemplates(), 0);
        const std::chrono::nanoseconds again = m_clock.TakeElapsed();
        EXPECT_GE(again, CDataLayer::kBusyWait);
        EXPECT_LT(again, CDataLayer::kBusyWait + 100ms);
    }
    other.Release();
    EXPECT_EQ(raw().text("SELECT count(*) FROM Category"), before);
}

TEST_F(BusyBoundTest, OnceTheOtherProgramLetsGoTheSameActionGoesThrough)
{
    OtherProgramHolding other(m_walletPath);
    ASSERT_TRUE(other.IsHeld());
    const CWaitBound action(m_layer);
    EXPECT_EQ(LoadCard(), 0);
    EXPECT_EQ(SaveCategory(), 0);

    other.Release();
    CWaitBound(m_layer).Renew();
    EXPECT_EQ(LoadCard(), 1);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureNone);
    EXPECT_EQ(SaveCategory(), 1);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureNone);
    EXPECT_EQ(LoadCategories(), 1);
    EXPECT_EQ(m_clock.TakeElapsed(), CDataLayer::kBusyWait + 0ns) << "only the first wait";
}

// A transaction that begins at its first write, whose first write found the wallet held: once
// the other program lets go, the write tried again begins it, and everything inside it is
// still undone together; nothing was committed on its own.
TEST_F(BusyBoundTest, ATransactionWhoseFirstWriteMetABusyWalletBeginsWithTheWriteTriedAgain)
{
    const std::string before = raw().text("SELECT count(*) FROM Category");
    CTransaction transaction(m_layer, CTransaction::StartAtFirstWrite);
    {
        OtherProgramHolding other(m_walletPath);
        ASSERT_TRUE(other.IsHeld());
        EXPECT_EQ(SaveCategory(), 0);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureBusy);
        EXPECT_EQ(transaction.IsActive(), 1);
    }

    EXPECT_EQ(SaveCategory(), 1);
    EXPECT_EQ(SaveCategory(), 1);
    EXPECT_EQ(transaction.IsActive(), 1);
    EXPECT_EQ(transaction.Rollback(), 1);

    EXPECT_EQ(raw().text("SELECT count(*) FROM Category"), before);
}

} // namespace
} // namespace brennic::testing
