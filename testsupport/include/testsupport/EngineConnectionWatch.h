#pragma once

// The database engine connections opened in this process while a watch lives, as code sharing
// the process could reach them: a test gives the connection a data layer opened what no check
// of the wallet file sees, such as a temporary trigger that makes a write fail part of the way
// through. Header-only, through the engine the process already loaded, so that the data
// layer's tests, which link no Qt, use it too.

#include <dlfcn.h>

namespace testsupport {

class EngineConnectionWatch
{
public:
    EngineConnectionWatch()
    {
        s_last = nullptr;
        Register("sqlite3_auto_extension");
    }
    ~EngineConnectionWatch() { Register("sqlite3_cancel_auto_extension"); }
    EngineConnectionWatch(const EngineConnectionWatch&) = delete;
    EngineConnectionWatch& operator=(const EngineConnectionWatch&) = delete;

    // The engine's connection (a sqlite3*) opened last; null when none was.
    void* Last() const { return s_last; }

private:
    using EntryPoint = void (*)();

    static int Note(void* connection, const char**, const void*)
    {
        s_last = connection;
        return 0;
    }

    static void Register(const char* engineFunction)
    {
        using Registration = int (*)(EntryPoint);
        if (const auto registration =
                reinterpret_cast<Registration>(dlsym(RTLD_DEFAULT, engineFunction))) {
            (void)registration(reinterpret_cast<EntryPoint>(&Note));
        }
    }

    static inline void* s_last = nullptr;
};

} // namespace testsupport
