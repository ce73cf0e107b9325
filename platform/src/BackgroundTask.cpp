#include "platform/BackgroundTask.h"

#include <QThread>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace platform {

struct TaskChannel::State
{
    ~State() { QObject::disconnect(contextGone); }

    // Null once the context has been destroyed or the task dropped: reports go nowhere.
    bool Delivering()
    {
        const std::lock_guard lock(mutex);
        return context != nullptr;
    }

    // The work waiting for an answer hears of it at once.
    void Cancel()
    {
        cancel->store(true);
        const std::lock_guard lock(mutex);
        changed.notify_all();
    }

    void ContextGone()
    {
        const std::lock_guard lock(mutex);
        context = nullptr;
        changed.notify_all();
    }

    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> running{true};
    std::mutex mutex;
    // Signalled when an answer came, the task was cancelled or the context went.
    std::condition_variable changed;
    QObject* context = nullptr;
    QMetaObject::Connection contextGone;
};

// One question, shared by the waiting work and the context's thread, whichever ends last.
struct TaskChannel::Asking
{
    std::function<void(AskedQuestion&)> question;
    AskedQuestion asked;
    bool open = false; // on the context's thread only
    // Under the state's mutex.
    bool answered = false;
    bool abandoned = false;
};

namespace {

// The task whose work runs on this thread.
thread_local std::shared_ptr<TaskChannel::State> t_task;

std::shared_ptr<TaskChannel::State> MakeState(QObject& context)
{
    auto state = std::make_shared<TaskChannel::State>();
    state->context = &context;
    state->contextGone =
        QObject::connect(&context, &QObject::destroyed, [weak = std::weak_ptr(state)] {
            if (const auto gone = weak.lock()) {
                gone->ContextGone();
            }
        });
    return state;
}

} // namespace

std::optional<TaskChannel> TaskChannel::current()
{
    if (!t_task) {
        return std::nullopt;
    }
    return TaskChannel(t_task);
}

TaskChannel TaskChannel::outsideTask(QObject& context)
{
    return TaskChannel(MakeState(context));
}

CancelToken TaskChannel::token() const
{
    return CancelToken(m_state->cancel);
}

QThread* TaskChannel::contextThread() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->context != nullptr ? m_state->context->thread() : nullptr;
}

void TaskChannel::post(std::function<void()> report) const
{
    // Held while posting, so the context cannot finish its destruction in between; an event
    // posted to it before that is discarded with it.
    const std::lock_guard lock(m_state->mutex);
    if (m_state->context == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        m_state->context,
        [state = m_state, report = std::move(report)] {
            if (state->Delivering()) {
                report();
            }
        },
        Qt::QueuedConnection);
}

bool TaskChannel::Ask(std::function<void(AskedQuestion&)> question) const
{
    State& state = *m_state;
    std::unique_lock lock(state.mutex);
    if (state.context == nullptr || state.cancel->load()) {
        return false;
    }
    if (state.context->thread() == QThread::currentThread()) {
        // Nothing else can end the context meanwhile: it ends on this thread.
        lock.unlock();
        AskedQuestion asked;
        question(asked);
        return true;
    }
    auto asking = std::make_shared<Asking>();
    asking->question = std::move(question);
    QMetaObject::invokeMethod(
        state.context,
        [state = m_state, asking] {
            {
                const std::lock_guard taken(state->mutex);
                if (state->context == nullptr || asking->abandoned) {
                    return;
                }
            }
            asking->open = true;
            asking->question(asking->asked);
            asking->open = false;
            const std::lock_guard answered(state->mutex);
            asking->answered = true;
            state->changed.notify_all();
        },
        Qt::QueuedConnection);
    state.changed.wait(
        lock, [&] { return asking->answered || state.cancel->load() || state.context == nullptr; });
    if (asking->answered) {
        return true;
    }
    asking->abandoned = true;
    if (state.context != nullptr) {
        QMetaObject::invokeMethod(
            state.context,
            [asking] {
                if (asking->open && asking->asked.m_close) {
                    asking->asked.m_close();
                }
            },
            Qt::QueuedConnection);
    }
    return false;
}

BackgroundTask::~BackgroundTask()
{
    cancel();
    wait();
    Detach();
}

bool BackgroundTask::Launch(QObject& context,
                            std::function<std::function<void()>(const TaskChannel&)> body)
{
    wait();
    if (m_state) {
        // Its worker has ended, so it posts nothing more; what it posted is still delivered.
        QObject::disconnect(m_state->contextGone);
        m_state.reset();
    }
    auto state = MakeState(context);
    try {
        m_thread = std::thread([state, body = std::move(body)] {
            t_task = state;
            const TaskChannel channel(state);
            std::function<void()> deliver = body(channel);
            state->running.store(false);
            channel.post(std::move(deliver));
            t_task.reset();
        });
    } catch (const std::system_error&) {
        // The system has no thread to spare (a limit reached, memory short): the caller is
        // told instead of the program ending.
        QObject::disconnect(state->contextGone);
        return false;
    }
    m_state = std::move(state);
    return true;
}

void BackgroundTask::cancel()
{
    if (m_state) {
        m_state->Cancel();
    }
}

void BackgroundTask::wait()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
}

bool BackgroundTask::isRunning() const
{
    return m_state && m_state->running.load();
}

bool BackgroundTask::isCancelled() const
{
    return m_state && m_state->cancel->load();
}

CancelToken BackgroundTask::token() const
{
    return m_state ? CancelToken(m_state->cancel) : CancelToken();
}

void BackgroundTask::Detach()
{
    if (!m_state) {
        return;
    }
    QObject::disconnect(m_state->contextGone);
    const std::lock_guard lock(m_state->mutex);
    m_state->context = nullptr;
    m_state->changed.notify_all();
}

} // namespace platform
