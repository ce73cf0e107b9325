#pragma once

#include <atomic>

namespace platform {

// The process-wide instance of a replaceable service: the installed one, else the service's
// own default (Service::defaultInstance()). Safe to read from any thread.
template <typename Service>
class ServiceInstance
{
public:
    static Service& current()
    {
        if (Service* installed = slot().load(std::memory_order_acquire)) {
            return *installed;
        }
        return Service::defaultInstance();
    }

private:
    template <typename>
    friend class ScopedService;

    static std::atomic<Service*>& slot()
    {
        static std::atomic<Service*> installed{nullptr};
        return installed;
    }
};

// Installs a replacement for as long as it lives, then puts back what was there before.
// Tests use it to answer prompts, record opened addresses, fake the clock and so on.
template <typename Service>
class ScopedService
{
public:
    explicit ScopedService(Service& replacement)
        : m_previous(ServiceInstance<Service>::slot().exchange(&replacement))
    {
    }
    ~ScopedService() { ServiceInstance<Service>::slot().store(m_previous); }

    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Service* m_previous;
};

} // namespace platform
