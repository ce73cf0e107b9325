#pragma once

#include <utility>

// Replaces a process-wide value for the lifetime of a scope and puts the previous value
// back when the scope ends. Tests use it to run shared code under a chosen edition,
// shell or setting without leaking that choice into the next test.
template <typename T, T (*Get)(), void (*Set)(T)>
class ScopedOverride
{
public:
    explicit ScopedOverride(T value) : m_previous(Get()) { Set(std::move(value)); }
    ~ScopedOverride() { Set(std::move(m_previous)); }

    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    T m_previous;
};
