#include "platform/BackgroundTask.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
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

// Takes the calls posted to it without running them, as a context busy elsewhere would.
class HoldingContext final : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall) {
            held = true;
            return true;
        }
        return QObject::event(event);
    }

    bool held = false;
};

TEST(BackgroundTaskTest, AQuestionRunsOnTheContextsThreadAndItsAnswerReachesTheWork)
{
    QObject context;
    QThread* questionThread = nullptr;
    std::optional<std::optional<QString>> result;
    BackgroundTask task;
    task.start(
        context,
        [&](const TaskChannel& channel) {
            return channel.ask([&questionThread] {
                questionThread = QThread::currentThread();
                return QStringLiteral("Replace the device file");
            });
        },
        [&](std::optional<QString> answer) { result = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QStringLiteral("Replace the device file"));
    EXPECT_EQ(questionThread, context.thread());
}

TEST(BackgroundTaskTest, CancelWhileTheQuestionIsOpenEndsTheWaitAndClosesIt)
{
    QObject context;
    BackgroundTask task;
    bool closed = false;
    std::optional<std::optional<int>> result;
    task.start(
        context,
        [&task, &closed](const TaskChannel& channel) {
            return channel.ask([&task, &closed](AskedQuestion& asked) {
                QEventLoop open;
                asked.closeWhenAbandoned([&] {
                    closed = true;
                    open.quit();
                });
                // A safety net only: the close ends the loop.
                QTimer::singleShot(30'000, &open, &QEventLoop::quit);
                task.cancel();
                open.exec();
                return 3;
            });
        },
        [&](std::optional<int> answer) { result = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30'000));
    EXPECT_EQ(*result, std::nullopt) << "an answer given after the cancel goes nowhere";
    EXPECT_TRUE(closed);
}

TEST(BackgroundTaskTest, CancelBeforeTheQuestionRanEndsTheWaitAndItNeverRuns)
{
    QObject context;
    Gate asking;
    std::atomic<bool> ended{false};
    std::optional<int> answer = 0;
    bool asked = false;
    BackgroundTask task;
    task.start(
        context,
        [&](const TaskChannel& channel) {
            asking.open();
            answer = channel.ask([&asked] {
                asked = true;
                return 2;
            });
            ended = true;
        },
        [] {});
    asking.pass();
    task.cancel();
    task.wait();
    DeliverPosted();
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_FALSE(asked);
}

TEST(BackgroundTaskTest, AContextDestroyedWhileTheWorkWaitsEndsTheWait)
{
    auto context = std::make_unique<HoldingContext>();
    std::atomic<bool> ended{false};
    std::optional<int> answer = 0;
    BackgroundTask task;
    task.start(
        *context,
        [&](const TaskChannel& channel) {
            answer = channel.ask([] { return 2; });
            ended = true;
        },
        [] {});
    // The question has reached the context, so the work waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return context->held; }));
    context.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.load(); }, 30'000));
    task.wait();
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_FALSE(task.isCancelled()) << "the wait ended for the context alone";
}

TEST(BackgroundTaskTest, ADefaultTokenIsNeverCancelled)
{
    EXPECT_FALSE(CancelToken().cancelled());
    EXPECT_FALSE(BackgroundTask().token().cancelled());
}

} // namespace
