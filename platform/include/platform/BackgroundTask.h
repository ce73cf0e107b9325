#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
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

// Given to a question that TaskChannel::ask runs on the context's thread.
class AskedQuestion
{
public:
    // close runs on the context's thread when the work stops waiting while the question is
    // still open (its task was cancelled): the question closes what it shows, and its answer
    // then goes nowhere.
    void closeWhenAbandoned(std::function<void()> close) { m_close = std::move(close); }

private:
    friend class TaskChannel;

    std::function<void()> m_close;
};

// What the work of a BackgroundTask holds: its cancel token and the road back to the
// context object.
class TaskChannel
{
public:
    struct State;
    explicit TaskChannel(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    // The channel of the task whose work runs on this thread; none elsewhere.
    static std::optional<TaskChannel> current();
    // A channel to context for a thread that no task started: never cancelled, it ends when
    // the context is destroyed.
    static TaskChannel outsideTask(QObject& context);

    bool cancelled() const { return token().cancelled(); }
    CancelToken token() const;
    // The context's thread; null once the context has gone.
    QThread* contextThread() const;
    // Runs report on the context's thread; dropped when the context or the task has gone by
    // then. May be called from any thread.
    void post(std::function<void()> report) const;

    // Runs question() or question(AskedQuestion&) on the context's thread and waits for what
    // it returns. No answer when the task is cancelled, or the context destroyed or the task
    // dropped, before the answer came; a question that has not run by then never runs. The
    // question is kept until it has run, so it owns what it uses: the work may have stopped
    // waiting meanwhile. Asked on the context's thread, it runs at once.
    template <typename Question>
    auto ask(Question question) const
    {
        using Answer = std::decay_t<decltype(Put(question, std::declval<AskedQuestion&>()))>;
        auto answer = std::make_shared<std::optional<Answer>>();
        const bool answered =
            Ask([question = std::move(question), answer](AskedQuestion& asked) mutable {
                answer->emplace(Put(question, asked));
            });
        return answered ? std::move(*answer) : std::optional<Answer>();
    }

private:
    struct Asking;

    template <typename Question>
    static decltype(auto) Put(Question& question, AskedQuestion& asked)
    {
        if constexpr (std::is_invocable_v<Question&, AskedQuestion&>) {
            return question(asked);
        } else {
            return question();
        }
    }

    // True when question ran to its end before the wait ended.
    bool Ask(std::function<void(AskedQuestion&)> question) const;

    std::shared_ptr<State> m_state;
};

// The one way to run work off the user-interface thread. start() runs work(channel) on a
// thread of its own; what it returns goes to done(result) on the context object's thread, and
// so does every report the work posts, unless the context has been destroyed or the task
// dropped meanwhile; a question the work asks (TaskChannel::ask) runs there too, while the work
// waits. Destroying the task cancels the work, ends a wait for an answer and waits for the
// work to end.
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

    // Asks the running work to stop; it sees that through its token, and a question it waits
    // for goes unanswered.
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
