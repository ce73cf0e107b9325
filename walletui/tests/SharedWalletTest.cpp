// A user's loads and saves on a wallet that another program holds (a process of its own keeps
// BEGIN EXCLUSIVE) or whose password another program changed: one bounded wait under the wait
// cursor, then a question; never a list shown empty for want of a read, never text read under
// a key the wallet no longer has. The waits run on a clock of the test's, so nothing waits for
// real.

#include "walletui/SharedWallet.h"

#include "brennic/DataLayer.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/WaitUntil.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/DlgPassword1.h"
#include "walletui/EditionHooks.h"
#include "walletui/StringTable.h"
#include "walletui/WalletHolder.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/ObservedUiPrompts.h"
#include "walletui/testing/PasswordChangedElsewhere.h"
#include "walletui/testing/RecordingEditionHooks.h"
#include "walletui/testing/WalletHeldElsewhere.h"

#include <QCursor>
#include <QGuiApplication>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::PromptAnswer;

// Lets the time the wallet is waited for pass at once, noting whether the wait cursor showed
// all along.
class PassingClock final : public CWaitClock
{
public:
    // Time moves only through Pause, so the data layer's bounded wait sees its whole interval pass
    // without sleeping.
    TimePoint Now() const override { return m_now; }
    // Each pause checks the application's override cursor; once any pause sees no override cursor
    // or another shape, the flag stays false for good.
    void Pause(std::chrono::milliseconds interval) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        m_waitCursorThroughout =
            m_waitCursorThroughout && cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        m_now += interval;
    }

    // The sum of all paused intervals, since the clock starts at the zero time point.
    std::chrono::nanoseconds Elapsed() const { return m_now - TimePoint{}; }
    bool WaitCursorThroughout() const { return m_waitCursorThroughout; }

private:
    TimePoint m_now{};
    bool m_waitCursorThroughout = true;
};

// Parameterized by edition: every test runs once per edition, named by SharedWalletEditionName.
class SharedWalletTest : public ::testing::TestWithParam<Edition>
{
protected:
    // Banking holds Savings and Travel holds Ferry, so a read of either category has one known
    // name. The layer is given m_clock so its waits go through Pause.
    SharedWalletTest()
    {
        m_banking = m_wallet.AddCategory(QStringLiteral("Banking"));
        m_travel = m_wallet.AddCategory(QStringLiteral("Travel"));
        m_savings = m_wallet.AddCard(QStringLiteral("Savings"), m_banking);
        m_wallet.AddCard(QStringLiteral("Ferry"), m_travel);
        m_wallet.Layer().SetWaitClock(&m_clock);
    }
    // m_clock is declared after m_wallet, so it is destroyed first; whichever wallet is still
    // current drops the pointer beforehand. No wallet may be current once a test has closed it.
    ~SharedWalletTest() override
    {
        if (CDataLayer* wallet = CurrentWallet()) {
            wallet->SetWaitClock(nullptr);
        }
    }

    // The edition's text with every %s replaced by the wallet's path, as the prompt shows it.
    QString Message(int id) const
    {
        return LoadResString(GetParam(), id).replace(QStringLiteral("%s"), m_wallet.Path());
    }

    // Loads the category's cards as a user's action does.
    bool ReadCards(int categoryId, QStringList& names)
    {
        CDataLayer& layer = m_wallet.Layer();
        CCardList cards;
        // ReadForUser runs the load and reports whether it finally succeeded; the load counts as
        // done only when Load returns 1. Names are copied whatever the outcome.
        const bool read =
            ReadForUser(layer, nullptr, [&] { return layer.Load(&cards, 1, categoryId) == 1; });
        for (int index = 0; index < cards.GetCount(); ++index) {
            names << FromText(cards.GetCard(index)->GetName());
        }
        return read;
    }

    // Row texts in display order.
    static QStringList Items(const CCustomListCtrl& list)
    {
        QStringList items;
        for (int row = 0; row < list.count(); ++row) {
            items << list.item(row)->text();
        }
        return items;
    }

    // Declared first, so every later member, the wallet included, is built under the tested
    // edition.
    ScopedEdition m_edition{GetParam()};
    ItemViewTestWallet m_wallet;
    RecordingEditionHooks m_hooks;
    // Installs m_hooks, whose calls list records each view refresh the code requests.
    ScopedEditionHooks m_installedHooks{m_hooks};
    // Answers queued with answerMessage are given in order, and each message shown is kept in
    // records().
    platform::ScriptedUiPrompts m_answers;
    PassingClock m_clock;
    // Then and ThenCancel queue what each dialog of the named type does; Shown lists the dialogs
    // that appeared.
    ModalDialogScript m_dialogs;
    int m_banking = 0;
    int m_travel = 0;
    int m_savings = 0;
};

TEST_P(SharedWalletTest, ABusyWalletIsWaitedForOnceUnderTheWaitCursorAndRetryReadsItOnceLetGo)
{
    // Another process holds the wallet. The prompt observer releases it while the question is up,
    // so the Retry answer finds it free.
    WalletHeldElsewhere other(m_wallet.Path());
    ASSERT_TRUE(other.IsHeld());
    const QCursor* cursorAtMessage = nullptr;
    Qt::CursorShape shapeAtMessage = Qt::WaitCursor;
    ObservedUiPrompts prompts(m_answers, [&](const platform::MessagePrompt&) {
        cursorAtMessage = QGuiApplication::overrideCursor();
        shapeAtMessage = cursorAtMessage != nullptr ? cursorAtMessage->shape() : Qt::ArrowCursor;
        EXPECT_TRUE(other.Release());
    });
    const platform::ScopedService<platform::UiPrompts> installed(prompts);
    m_answers.answerMessage(PromptAnswer::Retry);

    QStringList names;
    EXPECT_TRUE(ReadCards(m_banking, names));

    EXPECT_EQ(names, QStringList{QStringLiteral("Savings")});
    ASSERT_EQ(m_answers.records().size(), 1u);
    EXPECT_EQ(m_answers.records()[0].text, Message(920));
    EXPECT_EQ(m_answers.records()[0].buttons, platform::PromptButtons::RetryCancel);
    // One whole wait, then the question; the retry found the wallet free.
    EXPECT_GE(m_clock.Elapsed(), CDataLayer::kBusyWait);
    EXPECT_LT(m_clock.Elapsed(), CDataLayer::kBusyWait + 100ms);
    // The wait cursor stayed up through every pause, was down while the question showed, and is
    // gone afterwards.
    EXPECT_TRUE(m_clock.WaitCursorThroughout());
    EXPECT_NE(shapeAtMessage, Qt::WaitCursor) << "the question shows the ordinary pointer";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_P(SharedWalletTest, AListThatCouldNotBeReadKeepsWhatItShowed)
{
    // The list first shows Travel, which reads Ferry while the wallet is free.
    CCustomListCtrl list;
    list.ShowCategory(m_travel);
    const QStringList shown = Items(list);
    ASSERT_EQ(shown, QStringList{QStringLiteral("Ferry")});
    WalletHeldElsewhere other(m_wallet.Path());
    ASSERT_TRUE(other.IsHeld());
    const platform::ScopedService<platform::UiPrompts> installed(m_answers);
    m_answers.answerMessage(PromptAnswer::Cancel);

    // Switching to Banking while the wallet is held, then cancelling, leaves both the rows and the
    // shown category as they were.
    list.ShowCategory(m_banking);

    EXPECT_EQ(Items(list), shown);
    EXPECT_EQ(list.CategoryShown(), m_travel);
    ASSERT_EQ(m_answers.records().size(), 1u);
    EXPECT_EQ(m_answers.records()[0].text, Message(920));
    // The one action waited once, for all of its loads.
    EXPECT_LT(m_clock.Elapsed(), CDataLayer::kBusyWait + 100ms);
}

TEST_P(SharedWalletTest, ASaveOfABusyWalletAsksAndRetryWritesItOnceLetGo)
{
    WalletHeldElsewhere other(m_wallet.Path());
    ASSERT_TRUE(other.IsHeld());
    // The release happens only at the second question, so the first save meets a held wallet and
    // is cancelled, while the second is answered Retry and succeeds.
    ObservedUiPrompts prompts(m_answers, [&](const platform::MessagePrompt&) {
        if (m_answers.records().size() == 1) {
            EXPECT_TRUE(other.Release());
        }
    });
    const platform::ScopedService<platform::UiPrompts> installed(prompts);
    // Cancelled first: nothing is written, and the caller keeps what the user typed.
    m_answers.answerMessage(PromptAnswer::Cancel);
    m_answers.answerMessage(PromptAnswer::Retry);
    CDataLayer& layer = m_wallet.Layer();
    CCategory category;
    category.SetName(u"Garden");
    const auto save = [&] { return layer.Save(&category) == 1; };

    EXPECT_FALSE(WriteForUser(layer, nullptr, save));
    // The cancelled save assigned no id and left FailureBusy as the last failure.
    EXPECT_EQ(category.GetId(), 0);
    EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureBusy);
    EXPECT_TRUE(WriteForUser(layer, nullptr, save));

    EXPECT_GT(category.GetId(), 0);
    ASSERT_EQ(m_answers.records().size(), 2u);
    EXPECT_EQ(m_answers.records()[0].text, Message(920));
    EXPECT_EQ(m_answers.records()[1].text, Message(920));
}

TEST_P(SharedWalletTest, APasswordChangedElsewhereIsToldOnceAndTheNewOneReadsTheWalletAfresh)
{
    const platform::ScopedService<platform::UiPrompts> installed(m_answers);
    // Another program changes the wallet's password before the read; the message is answered OK
    // and the login dialog is given the new password.
    ChangePasswordElsewhere(m_wallet.Path());
    m_answers.answerMessage(PromptAnswer::Ok);
    m_dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("other secret")));

    QStringList names;
    EXPECT_TRUE(ReadCards(m_banking, names));

    EXPECT_EQ(names, QStringList{QStringLiteral("Savings")});
    ASSERT_EQ(m_answers.records().size(), 1u);
    EXPECT_EQ(m_answers.records()[0].text, ChangedElsewhereMessage());
    EXPECT_EQ(m_dialogs.Shown(), QStringList{QStringLiteral("CDlgPassword1")});
    EXPECT_EQ(CurrentWallet(), &m_wallet.Layer()) << "the same wallet, opened anew";
    // Every view shows the wallet afresh, once.
    const QString refresh = GetParam() == Edition::Device ? QStringLiteral("ShowInitialView()")
                                                          : QStringLiteral("RefreshAfterOpen()");
    // The refresh may be recorded only after ReadCards returns, so it is polled for and then
    // counted exactly once.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return m_hooks.calls.contains(refresh); }));
    EXPECT_EQ(m_hooks.calls.count(refresh), 1);
}

TEST_P(SharedWalletTest, CancellingTheLoginAfterAPasswordChangedElsewhereClosesTheWallet)
{
    const platform::ScopedService<platform::UiPrompts> installed(m_answers);
    ChangePasswordElsewhere(m_wallet.Path());
    m_answers.answerMessage(PromptAnswer::Ok);
    m_dialogs.ThenCancel<CDlgPassword1>();
    CCustomListCtrl list;

    // The login is cancelled: the list stays empty, the wallet is disconnected and in time is no
    // longer current, yet the view is still refreshed once.
    list.ShowCategory(m_banking);

    EXPECT_EQ(Items(list), QStringList()) << "nothing read under the old key";
    ASSERT_EQ(m_answers.records().size(), 1u);
    EXPECT_EQ(m_answers.records()[0].text, ChangedElsewhereMessage());
    EXPECT_EQ(m_wallet.Layer().IsConnected(), 0);
    EXPECT_TRUE(testsupport::WaitUntil([] { return CurrentWallet() == nullptr; }));
    EXPECT_EQ(m_hooks.calls.count(GetParam() == Edition::Device
                                      ? QStringLiteral("ShowInitialView()")
                                      : QStringLiteral("RefreshAfterOpen()")),
              1);
}

// Gives each instantiation a readable suffix instead of an index.
std::string SharedWalletEditionName(const ::testing::TestParamInfo<Edition>& edition)
{
    return edition.param == Edition::Device ? "Device" : "Desktop";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, SharedWalletTest,
                         ::testing::Values(Edition::Device, Edition::Desktop),
                         SharedWalletEditionName);

} // namespace
