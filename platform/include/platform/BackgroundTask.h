#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace platform {

// Whether the work was asked to stop; the work polls it between its steps. A default token
// is never cancelled.
class CancelToken
{
public:
    CancelToken() = default;
    explicit CancelToken(std::shared_ptr<const std::atomic<bool>> flag) : m_flag(std::move(flag)) {}

    bool cancelled() const { return m_flag && m_flag->load(); }

private:
    std::shared_ptr<const std::atomic<bool>> m_flag;
};

// What the work of a BackgroundTask holds: its cancel token and the road back to the
// context object.
class TaskChannel
{
public:
    struct State;
    explicit TaskChannel(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    bool cancelled() const { return token().cancelled(); }
    CancelToken token() const;
    // Runs report on the context's thread; dropped when the context or the task has gone by
    // then. May be called from any thread.
    void post(std::function<void()> report) const;

private:
    std::shared_ptr<State> m_state;
};

// The one way to run work off the user-interface thread. start() runs work(channel) on a
// thread of its own; what it returns goes to done(result) on the context object's thread, and
// so does every report the work posts, unless the context has been destroyed or the task
// dropped meanwhile. Destroying the task cancels the work and waits for it to end.
// When the system cannot make a thread, start() says so and nothing runs.
class BackgroundTask
{
public:
    BackgroundTask() = default;
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Waits for the work started before, if any, then starts this one. False when no thread
    // could be made for it: the work never runs and done is never called.
    template <typename Work, typename Done>
    [[nodiscard]] bool start(QObject& context, Work work, Done done)
    {
        return Launch(
            context,
            [work = std::move(work),
             done = std::move(done)](const TaskChannel& channel) mutable -> std::function<void()> {
                if constexpr (std::is_void_v<std::invoke_result_t<Work&, const TaskChannel&>>) {
                    work(channel);
                    return std::move(done);
                } else {
                    return [done = std::move(done), result = work(channel)]() mutable {
                        done(std::move(result));
                    };
                }
            });
    }

    // Asks the running work to stop; it sees that through its token.
    void cancel();
    // Returns once the work has ended; its result may still be on its way to the context.
    void wait();
    // The work has been started and has not returned yet.
    bool isRunning() const;
    // The work running now, or the last one, was asked to stop.
    bool isCancelled() const;
    CancelToken token() const;

private:
    // body runs on the worker; what it returns is delivered to the context. False when the
    // worker could not be made.
    bool Launch(QObject& context, std::function<std::function<void()>(const TaskChannel&)> body);
    // Reports still posted from now on are dropped.
    void Detach();

    std::shared_ptr<TaskChannel::State> m_state;
    std::thread m_thread;
};

} // namespace platform
