/*
 * Exercises BackgroundTask, which runs a work function on another thread, lets it post reports
 * through a TaskChannel, and hands its return value to a result callback on the thread of a
 * context QObject. The tests wait with WaitUntil, or flush posted events with DeliverPosted. They
 * hold the work at a Gate or at semaphores, so the context can be destroyed, or the task
 * cancelled, at a known point. Together they pin down report order, silence toward a destroyed
 * context, cancellation through channel and token, and a false start when a thread is refused.
 */
#include "platform/BackgroundTask.h"

#include "testsupport/RefusedThreads.h"
#include "testsupport/WaitUntil.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace platform;
using testsupport::WaitUntil;

namespace {

// Holds the work until the test lets it go.
class Gate
{
public:
    // The flag is set under the mutex before notify_all, so a pass() that checks afterwards cannot
    // miss it. Every waiter is released, and the gate stays open for later passes.
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        // The predicate form absorbs spurious wakeups and returns at once if open() already ran.
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Handles what has been posted to this thread so far.
void DeliverPosted()
{
    // Posted events are dispatched first, then anything else pending, so a stray report or result
    // would run before the checks that follow.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(BackgroundTaskTest, ReportsAndResultReachALiveContextOnItsThread)
{
    QObject context;
    QStringList seen;
    QThread* resultThread = nullptr;
    QThread* workThread = nullptr;
    BackgroundTask task;
    ASSERT_TRUE(task.start(
        context,
        [&](const TaskChannel& channel) {
            workThread = QThread::currentThread();
            channel.post([&] { seen << "first"; });
            channel.post([&] { seen << "second"; });
            return 42;
        },
        [&](int result) {
            resultThread = QThread::currentThread();
            seen << QString::number(result);
        }));
    // Reports and the result land on this thread, the context's, so they arrive during the wait.
    // Two reports plus the result make three.
    ASSERT_TRUE(WaitUntil([&] { return seen.size() == 3; }));
    // Reports arrive in posting order and ahead of the result.
    EXPECT_EQ(seen, QStringList({"first", "second", "42"}));
    EXPECT_EQ(resultThread, context.thread());
    EXPECT_NE(workThread, context.thread());
    // Once the result has been delivered, the task no longer counts as running.
    EXPECT_FALSE(task.isRunning());
}

TEST(BackgroundTaskTest, AContextDestroyedBeforeTheResultGetsNothing)
{
    Gate gate;
    bool delivered = false;
    auto context = std::make_unique<QObject>();
    BackgroundTask task;
    ASSERT_TRUE(task.start(
        *context,
        [&](const TaskChannel& channel) {
            // The work blocks here until the context is gone, so both its report and its result
            // are produced after destruction.
            gate.pass();
            channel.post([&] { delivered = true; });
        },
        [&] { delivered = true; }));
    context.reset();
    gate.open();
    // Joining first and then flushing events gives any stray report or result the chance to run
    // before the check.
    task.wait();
    DeliverPosted();
    EXPECT_FALSE(delivered);
}

TEST(BackgroundTaskTest, AContextDestroyedWhileTheWorkPostsGetsNothingAfterwards)
{
    // Ten posts make sure a backlog is queued before the context goes. A hundred posts after
    // destruction keep posting racing with and past it before the loop is cancelled.
    constexpr int kQueuedBeforeDestruction = 10;
    constexpr int kPostedAfterDestruction = 100;
    Gate firstDelivered;
    QSemaphore firstPosted;
    QSemaphore queued;
    QSemaphore postedAfterwards;
    std::atomic<bool> destroyed{false};
    int delivered = 0;
    auto context = std::make_unique<QObject>();
    // A QPointer nulls itself when its object dies, so the last check confirms the context really
    // was destroyed.
    QPointer<QObject> watched(context.get());
    BackgroundTask task;
    ASSERT_TRUE(task.start(
        *context,
        [&](const TaskChannel& channel) {
            channel.post([&] { ++delivered; });
            firstPosted.release();
            // The work holds here until the first report has been counted, so delivered is exactly
            // 1 before the flood starts.
            firstDelivered.pass();
            // Queued while the test handles no events: none of these is delivered before the
            // context goes, and they race with its destruction.
            int afterwards = 0;
            // Counting from 1 makes the tenth post the one that releases queued.
            for (int posted = 1; !channel.cancelled(); ++posted) {
                channel.post([&] { ++delivered; });
                if (posted == kQueuedBeforeDestruction) {
                    queued.release();
                }
                // afterwards counts only posts made after the test flags destruction. Because the
                // counter keeps growing, it equals 100 exactly once, so postedAfterwards is
                // released once.
                if (destroyed.load() && ++afterwards == kPostedAfterDestruction) {
                    postedAfterwards.release();
                }
            }
        },
        [&] { ++delivered; }));
    firstPosted.acquire();
    ASSERT_TRUE(WaitUntil([&] { return delivered == 1; }));
    firstDelivered.open();
    // From here until DeliverPosted this thread handles no events, so the backlog sits undelivered
    // while the context is reset.
    queued.acquire();

    context.reset();
    destroyed.store(true);
    postedAfterwards.acquire();
    task.cancel();
    task.wait();
    DeliverPosted();

    // Only the first report may count, since every later report and the result target the
    // destroyed context.
    EXPECT_EQ(delivered, 1) << "a report reached the context after it was destroyed";
    EXPECT_TRUE(watched.isNull());
}

TEST(BackgroundTaskTest, TheWorkSeesCancelAndItsResultStillArrives)
{
    QObject context;
    std::optional<bool> sawCancel;
    BackgroundTask task;
    std::atomic<bool> started{false};
    ASSERT_TRUE(task.start(
        context,
        [&](const TaskChannel& channel) {
            started = true;
            while (!channel.cancelled()) {
                QThread::msleep(1);
            }
            return true;
        },
        [&](bool result) { sawCancel = result; }));
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    EXPECT_TRUE(task.isRunning());
    // token() reflects the current run and flips as soon as cancel() returns, without waiting for
    // the work.
    EXPECT_FALSE(task.token().cancelled());
    task.cancel();
    EXPECT_TRUE(task.token().cancelled());
    EXPECT_TRUE(task.isCancelled());
    ASSERT_TRUE(WaitUntil([&] { return sawCancel.has_value(); }));
    // The work can only return true by leaving its loop after seeing the cancel, and the result is
    // still delivered.
    EXPECT_TRUE(*sawCancel);
}

TEST(BackgroundTaskTest, DestroyingTheTaskCancelsJoinsAndDropsTheResult)
{
    QObject context;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    bool delivered = false;
    {
        // The scope destroys the task while the work still loops. The destructor has to cancel and
        // join, or ended would still be false below.
        BackgroundTask task;
        ASSERT_TRUE(task.start(
            context,
            [&](const TaskChannel& channel) {
                started = true;
                while (!channel.cancelled()) {
                    QThread::msleep(1);
                }
                ended = true;
            },
            [&] { delivered = true; }));
        ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    }
    EXPECT_TRUE(ended.load()) << "the work ended before the task was gone";
    // Flushing events shows that the result produced during destruction was dropped rather than
    // queued.
    DeliverPosted();
    EXPECT_FALSE(delivered);
}

TEST(BackgroundTaskTest, AStartedAgainTaskRunsTheNextWorkWithAFreshToken)
{
    QObject context;
    QList<bool> results;
    BackgroundTask task;
    ASSERT_TRUE(task.start(
        context, [](const TaskChannel& channel) { return channel.cancelled(); },
        [&](bool cancelled) { results << cancelled; }));
    // The first run is cancelled and a new one started at once. The second work reads its own
    // token, so it returns false.
    task.cancel();
    ASSERT_TRUE(task.start(
        context, [](const TaskChannel& channel) { return channel.cancelled(); },
        [&](bool cancelled) { results << cancelled; }));
    ASSERT_TRUE(WaitUntil([&] { return results.size() == 2; }));
    EXPECT_FALSE(results.at(1)) << "a cancel of the work before does not reach this one";
}

// RefusedThreads makes thread creation fail only while it is in scope.
TEST(BackgroundTaskTest, AThreadTheSystemRefusesIsAFailedStartNotTheProgramsEnd)
{
    QObject context;
    bool ran = false;
    bool delivered = false;
    BackgroundTask task;
    {
        const testsupport::RefusedThreads refused;
        // start reports the refusal by returning false, and neither the work nor the result
        // callback runs.
        EXPECT_FALSE(task.start(
            context, [&](const TaskChannel&) { ran = true; }, [&] { delivered = true; }));
    }
    EXPECT_FALSE(task.isRunning());
    DeliverPosted();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(delivered);

    // Once the refusal is lifted, the same task object starts normally.
    ASSERT_TRUE(task.start(
        context, [&](const TaskChannel&) { ran = true; }, [&] { delivered = true; }));
    ASSERT_TRUE(WaitUntil([&] { return delivered; }));
    EXPECT_TRUE(ran) << "a later start runs once threads can be made again";
}

TEST(BackgroundTaskTest, ADefaultTokenIsNeverCancelled)
{
    // Both a default-constructed token and the token of a never-started task read as not
    // cancelled.
    EXPECT_FALSE(CancelToken().cancelled());
    EXPECT_FALSE(BackgroundTask().token().cancelled());
}

} // namespace
