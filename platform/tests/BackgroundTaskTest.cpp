#include "platform/BackgroundTask.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace platform;

namespace {

// Holds the work until the test lets it go.
class Gate
{
public:
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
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
    task.start(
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
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, QStringList({"first", "second", "42"}));
    EXPECT_EQ(resultThread, context.thread());
    EXPECT_NE(workThread, context.thread());
    EXPECT_FALSE(task.isRunning());
}

TEST(BackgroundTaskTest, AContextDestroyedBeforeTheResultGetsNothing)
{
    Gate gate;
    bool delivered = false;
    auto context = std::make_unique<QObject>();
    BackgroundTask task;
    task.start(
        *context,
        [&](const TaskChannel& channel) {
            gate.pass();
            channel.post([&] { delivered = true; });
        },
        [&] { delivered = true; });
    context.reset();
    gate.open();
    task.wait();
    DeliverPosted();
    EXPECT_FALSE(delivered);
}

TEST(BackgroundTaskTest, AContextDestroyedWhileTheWorkPostsGetsNothingAfterwards)
{
    std::atomic<int> posted{0};
    int delivered = 0;
    auto context = std::make_unique<QObject>();
    QPointer<QObject> watched(context.get());
    BackgroundTask task;
    task.start(
        *context,
        [&](const TaskChannel& channel) {
            while (!channel.cancelled()) {
                channel.post([&] { ++delivered; });
                ++posted;
                QThread::yieldCurrentThread();
            }
        },
        [&] { ++delivered; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered > 0 && posted > delivered + 10; }));
    context.reset();
    const int atDestruction = delivered;
    const int postedAtDestruction = posted;
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted > postedAtDestruction + 100; }));
    task.cancel();
    task.wait();
    DeliverPosted();
    EXPECT_EQ(delivered, atDestruction);
    EXPECT_TRUE(watched.isNull());
}

TEST(BackgroundTaskTest, TheWorkSeesCancelAndItsResultStillArrives)
{
    QObject context;
    std::optional<bool> sawCancel;
    BackgroundTask task;
    std::atomic<bool> started{false};
    task.start(
        context,
        [&](const TaskChannel& channel) {
            started = true;
            while (!channel.cancelled()) {
                QThread::msleep(1);
            }
            return true;
        },
        [&](bool result) { sawCancel = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
    EXPECT_TRUE(task.isRunning());
    EXPECT_FALSE(task.token().cancelled());
    task.cancel();
    EXPECT_TRUE(task.token().cancelled());
    EXPECT_TRUE(task.isCancelled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sawCancel.has_value(); }));
    EXPECT_TRUE(*sawCancel);
}

TEST(BackgroundTaskTest, DestroyingTheTaskCancelsJoinsAndDropsTheResult)
{
    QObject context;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    bool delivered = false;
    {
        BackgroundTask task;
        task.start(
            context,
            [&](const TaskChannel& channel) {
                started = true;
                while (!channel.cancelled()) {
                    QThread::msleep(1);
                }
                ended = true;
            },
            [&] { delivered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
    }
    EXPECT_TRUE(ended.load()) << "the work ended before the task was gone";
    DeliverPosted();
    EXPECT_FALSE(delivered);
}

TEST(BackgroundTaskTest, AStartedAgainTaskRunsTheNextWorkWithAFreshToken)
{
    QObject context;
    QList<bool> results;
    BackgroundTask task;
    task.start(
        context, [](const TaskChannel& channel) { return channel.cancelled(); },
        [&](bool cancelled) { results << cancelled; });
    task.cancel();
    task.start(
        context, [](const TaskChannel& channel) { return channel.cancelled(); },
        [&](bool cancelled) { results << cancelled; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }));
    EXPECT_FALSE(results.at(1)) << "a cancel of the work before does not reach this one";
}

TEST(BackgroundTaskTest, ADefaultTokenIsNeverCancelled)
{
    EXPECT_FALSE(CancelToken().cancelled());
    EXPECT_FALSE(BackgroundTask().token().cancelled());
}

} // namespace
