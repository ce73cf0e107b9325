#include "platform/BackgroundTask.h"

#include <mutex>
#include <system_error>

namespace platform {

struct TaskChannel::State
{
    // Null once the context has been destroyed or the task dropped: reports go nowhere.
    bool Delivering()
    {
        const std::lock_guard lock(mutex);
        return context != nullptr;
    }

    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> running{true};
    std::mutex mutex;
    QObject* context = nullptr;
    QMetaObject::Connection contextGone;
};

CancelToken TaskChannel::token() const
{
    return CancelToken(m_state->cancel);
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
    auto state = std::make_shared<TaskChannel::State>();
    state->context = &context;
    state->contextGone =
        QObject::connect(&context, &QObject::destroyed, [weak = std::weak_ptr(state)] {
            if (const auto gone = weak.lock()) {
                const std::lock_guard lock(gone->mutex);
                gone->context = nullptr;
            }
        });
    try {
        m_thread = std::thread([state, body = std::move(body)] {
            const TaskChannel channel(state);
            std::function<void()> deliver = body(channel);
            state->running.store(false);
            channel.post(std::move(deliver));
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
        m_state->cancel->store(true);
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
}

} // namespace platform
