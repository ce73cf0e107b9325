// Preloaded by the tests into the real programs they start. When such a program dies from a
// signal (a fault, an abort), it first writes to its standard error which signal it got, the
// stack of the thread that got it and, where gdb is installed, the stacks of all its threads
// with source lines: a crash seen once in a test run can then be read from the test's log.
//
// What runs in the handler is what may run there: no allocation, no locks, only system calls
// and buffers prepared when the library was loaded.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kMaxFrames = 128;
constexpr int kMaxEnvironment = 512;
// gdb reads the symbols of every library of a Qt program; a loaded machine may take a while.
constexpr int kDebuggerPatienceSeconds = 120;
constexpr std::size_t kAlternateStackSize = 256 * 1024;

char g_debugger[4096];
char* g_debuggerEnvironment[kMaxEnvironment];
char g_alternateStack[kAlternateStackSize];

void Write(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// The decimal digits of value, in buffer.
const char* Decimal(long value, char (&buffer)[24])
{
    char* end = buffer + sizeof(buffer) - 1;
    *end = '\0';
    char* digit = end;
    const bool negative = value < 0;
    unsigned long rest =
        negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--digit = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) {
        *--digit = '-';
    }
    return digit;
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    case SIGSYS:
        return "SIGSYS";
    default:
        return "a signal";
    }
}

// Finds gdb on the PATH, once, while the library loads.
void FindDebugger()
{
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return;
    }
    while (*path != '\0') {
        const char* end = std::strchr(path, ':');
        const std::size_t length = end != nullptr ? std::size_t(end - path) : std::strlen(path);
        constexpr char kName[] = "/gdb";
        if (length > 0 && length + sizeof(kName) <= sizeof(g_debugger)) {
            std::memcpy(g_debugger, path, length);
            std::memcpy(g_debugger + length, kName, sizeof(kName));
            if (::access(g_debugger, X_OK) == 0) {
                return;
            }
        }
        if (end == nullptr) {
            break;
        }
        path = end + 1;
    }
    g_debugger[0] = '\0';
}

// gdb runs in the program's environment, less what is preloaded into the program.
void KeepDebuggerEnvironment()
{
    int kept = 0;
    for (char** variable = environ; *variable != nullptr && kept + 1 < kMaxEnvironment;
         ++variable) {
        if (std::strncmp(*variable, "LD_PRELOAD=", 11) != 0) {
            g_debuggerEnvironment[kept++] = *variable;
        }
    }
    g_debuggerEnvironment[kept] = nullptr;
}

// Writes every thread's stack through gdb attached to this process; waits for it a bounded
// while.
void WriteAllStacks()
{
    if (g_debugger[0] == '\0') {
        Write("(gdb is not installed: no stacks of the other threads)\n");
        return;
    }
    char pidBuffer[24];
    const char* pid = Decimal(::getpid(), pidBuffer);
    // Where the system lets only a process's ancestors look into it, gdb may too.
    (void)::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // vfork, not fork: fork would take the allocator's locks, which the crash may hold.
    const pid_t debugger = ::vfork();
    if (debugger == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        const char* arguments[] = {"gdb",  "-batch", "-nx", "-p", pid, "-ex", "thread apply all bt",
                                   nullptr};
        ::execve(g_debugger, const_cast<char* const*>(arguments), g_debuggerEnvironment);
        ::_exit(127);
    }
    if (debugger < 0) {
        Write("(gdb could not be started)\n");
        return;
    }
    const timespec pause{0, 50 * 1000 * 1000};
    for (int waited = 0;; ++waited) {
        int status = 0;
        const pid_t ended = ::waitpid(debugger, &status, WNOHANG);
        if (ended == debugger || (ended < 0 && errno != EINTR)) {
            return;
        }
        if (waited == kDebuggerPatienceSeconds * 20) {
            Write("(gdb took too long and was stopped)\n");
            ::kill(debugger, SIGKILL);
            ::waitpid(debugger, &status, 0);
            return;
        }
        ::nanosleep(&pause, nullptr);
    }
}

void ReportCrash(int signal, siginfo_t*, void*)
{
    char numberBuffer[24];
    Write("\n*** ");
    Write(program_invocation_name);
    Write(" (process ");
    Write(Decimal(::getpid(), numberBuffer));
    Write(") got ");
    Write(SignalName(signal));
    Write(" (");
    Write(Decimal(signal, numberBuffer));
    Write("); the stack of the thread that got it:\n");
    void* frames[kMaxFrames];
    backtrace_symbols_fd(frames, backtrace(frames, kMaxFrames), STDERR_FILENO);
    Write("*** the stacks of all its threads:\n");
    WriteAllStacks();
    Write("*** end of the crash report\n");
    // The handler was reset as it ran: the signal now ends the program as it would have.
    ::raise(signal);
}

__attribute__((constructor)) void InstallCrashReport()
{
    FindDebugger();
    KeepDebuggerEnvironment();
    // The first call loads what backtrace needs, which the handler must not do.
    void* frame = nullptr;
    (void)backtrace(&frame, 1);
    // A stack overflow leaves no stack to report it on.
    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof(g_alternateStack);
    (void)::sigaltstack(&alternate, nullptr);
    for (const int signal : kSignals) {
        struct sigaction current
        {
        };
        // A handler the program (or a sanitizer) installed reports on its own.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction report
        {
        };
        report.sa_sigaction = ReportCrash;
        report.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&report.sa_mask);
        (void)::sigaction(signal, &report, nullptr);
    }
}

} // namespace
