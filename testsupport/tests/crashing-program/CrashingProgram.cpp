// A program made to crash, for the tests of the crash report: it writes a line to its
// standard error, starts a second thread that waits, then ends by the way its argument names
// ("abort" or "fault").

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_waiting = false;

// Exported, so the stack names it even without gdb.
extern "C" __attribute__((noinline)) void WaitingThreadOfTheCrashingProgram()
{
    std::unique_lock lock(g_mutex);
    g_waiting = true;
    g_changed.notify_all();
    g_changed.wait(lock, [] { return false; });
}

extern "C" __attribute__((noinline)) void CrashDeliberately(const char* how)
{
    if (std::strcmp(how, "fault") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    std::abort();
}

} // namespace

int main(int argc, char* argv[])
{
    std::fputs("the crashing program is about to crash\n", stderr);
    std::fflush(stderr);
    std::thread waiting(WaitingThreadOfTheCrashingProgram);
    {
        std::unique_lock lock(g_mutex);
        g_changed.wait(lock, [] { return g_waiting; });
    }
    CrashDeliberately(argc > 1 ? argv[1] : "abort");
    waiting.join();
    return 0;
}
