/*
 * Runs a helper program as a separate process with pipes for its standard input, output and error,
 * a deadline fixed at construction, and a memory cap. The constructor forks and execs; send writes
 * lines, readLine cuts buffered output into lines while waitForOutput reads and polls until the
 * deadline, and drainErrors collects standard error so neither pipe fills up. wait closes the
 * child's input, reaps it, killing it once the deadline passes, gathers what is left and caches
 * the result in m_exit, which kill and the destructor consult.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brennic::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// AddressSanitizer's red zones, shadow and quarantine roughly triple what a process keeps
// resident, so its cap grows by as much.
constexpr long kAddressSanitizerMemoryFactor = 3;

std::string SanitizerOptions(long memoryMegabytes)
{
    // Inherited options are kept and the cap appended after ':': "detect_leaks=0" and 1024 MB give
    // "detect_leaks=0:hard_rss_limit_mb=3072".
    const char* inherited = std::getenv("ASAN_OPTIONS");
    std::string options = inherited != nullptr ? inherited : "";
    if (!options.empty()) {
        options += ':';
    }
    return options +
           "hard_rss_limit_mb=" + std::to_string(memoryMegabytes * kAddressSanitizerMemoryFactor);
}

void CloseIfOpen(int& fd)
{
    // Setting fd to -1 makes a second call, as from the destructor after wait, do nothing.
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

std::ostream& operator<<(std::ostream& out, const ChildExit& exit)
{
    // The watchdog is checked first, since a child it killed also ended by a signal.
    if (exit.timedOut) {
        out << "killed by the watchdog";
    } else if (exit.exited) {
        out << "exit code " << exit.exitCode;
    } else {
        out << "signal " << exit.signal;
    }
    return out << "\noutput:\n" << exit.output << "\nerrors:\n" << exit.errors;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, ChildLimits limits)
    : ChildProcess(VESSIK_ROBUSTNESS_CHILD, arguments, limits)
{
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           ChildLimits limits)
    : m_deadline(std::chrono::steady_clock::now() + limits.watchdog)
{
    // argv points into argumentTexts, which stays alive until execve; argv[0] is also the path
    // execve runs.
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> environmentTexts;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Any inherited ASAN_OPTIONS is dropped (13 is the length of "ASAN_OPTIONS="); under
        // AddressSanitizer it is replaced with the capped one, otherwise the child gets none.
        if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0) {
            environmentTexts.emplace_back(*entry);
        }
    }
    if (kAddressSanitizer) {
        environmentTexts.push_back("ASAN_OPTIONS=" + SanitizerOptions(limits.memoryMegabytes));
    }
    std::vector<char*> envp;
    for (std::string& text : environmentTexts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    int input[2];
    int output[2];
    int errors[2];
    // With O_CLOEXEC no pipe end reaches the program except those dup2 copies onto descriptors 0
    // to 2, which lose the flag, and pipes of other children never leak into this one.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
        ::pipe2(errors, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipes for the child");
    }
    // Computed before fork so the child does only async-signal-safe work; 1024 MB gives 1073741824
    // bytes.
    const rlim_t addressSpace = rlim_t(limits.memoryMegabytes) * 1024 * 1024;
    m_pid = ::fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        // Under AddressSanitizer no address-space cap is set; hard_rss_limit_mb caps resident
        // memory instead.
        if (!kAddressSanitizer) {
            const rlimit limit{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::close(errors[1]);
    // The parent keeps the write end of the input and the read ends of output and errors; these
    // two are made non-blocking so reads can return and be polled with a deadline.
    m_input = input[1];
    m_output = output[0];
    m_errors = errors[0];
    ::fcntl(m_output, F_SETFL, O_NONBLOCK);
    ::fcntl(m_errors, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    // A child never waited for is killed and reaped before its pipes are closed.
    if (!m_exit) {
        kill();
        wait();
    }
    CloseIfOpen(m_input);
    CloseIfOpen(m_output);
    CloseIfOpen(m_errors);
}

void ChildProcess::send(const std::string& line)
{
    const std::string text = line + '\n';
    std::size_t written = 0;
    // Partial writes continue from where they stopped and EINTR retries; a failed write, or an
    // input already closed by wait, ends the send silently.
    while (m_input >= 0 && written < text.size()) {
        const ssize_t count = ::write(m_input, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        written += std::size_t(count);
    }
}

bool ChildProcess::waitForOutput(std::chrono::steady_clock::time_point deadline)
{
    while (true) {
        char buffer[4096];
        const ssize_t count = ::read(m_output, buffer, sizeof buffer);
        // Returns after the first chunk read; readLine loops until a newline arrives. A read of 0
        // means the child closed its output.
        if (count > 0) {
            m_pending.append(buffer, std::size_t(count));
            return true;
        }
        if (count == 0) {
            return false;
        }
        if (errno != EAGAIN && errno != EINTR) {
            return false;
        }
        // Standard error is read on each idle pass, so a child writing much there never blocks
        // while its output is empty.
        drainErrors();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Each poll waits at most a second or the time left; once drainErrors closed the error
        // pipe, only the output is watched.
        pollfd watched[2] = {{m_output, POLLIN, 0}, {m_errors, POLLIN, 0}};
        ::poll(watched, m_errors >= 0 ? 2 : 1, int(std::min<long>(left.count(), 1000)));
    }
}

void ChildProcess::drainErrors()
{
    char buffer[4096];
    ssize_t count;
    // Reads until nothing more is there; end of file closes the pipe, while EAGAIN leaves it open
    // for later.
    while (m_errors >= 0 && (count = ::read(m_errors, buffer, sizeof buffer)) > 0) {
        m_errorText.append(buffer, std::size_t(count));
    }
    if (m_errors >= 0 && count == 0) {
        CloseIfOpen(m_errors);
    }
}

std::optional<std::string> ChildProcess::readLine()
{
    while (true) {
        // The newline is removed; an unfinished line stays in m_pending and is only reported in
        // ChildExit::output.
        const std::size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        if (!waitForOutput(m_deadline)) {
            return std::nullopt;
        }
    }
}

void ChildProcess::kill()
{
    // A child already reaped is not signalled, since its pid may by then belong to another
    // process.
    if (m_pid > 0 && !m_exit) {
        ::kill(m_pid, SIGKILL);
    }
}

ChildExit ChildProcess::wait()
{
    if (m_exit) {
        return *m_exit;
    }
    // Closing the input gives the child end of file, so a child reading commands can finish.
    CloseIfOpen(m_input);
    ChildExit result;
    int status = 0;
    while (true) {
        // WNOHANG lets the loop keep the pipes read and the deadline checked between tries.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            break;
        }
        // The same deadline readLine uses, the construction time plus the watchdog; the kill is
        // sent once.
        if (std::chrono::steady_clock::now() >= m_deadline && !result.timedOut) {
            result.timedOut = true;
            ::kill(m_pid, SIGKILL);
        }
        // Keep the pipes flowing so that a talkative child never blocks on them.
        if (!waitForOutput(std::min(m_deadline, std::chrono::steady_clock::now() +
                                                    std::chrono::milliseconds(20)))) {
            ::poll(nullptr, 0, 5);
        }
        // SIGKILL cannot be caught, so a blocking waitpid reaps the killed child.
        if (result.timedOut) {
            ::waitpid(m_pid, &status, 0);
            break;
        }
    }
    // With a deadline of now, each call returns as soon as the pipe holds nothing more.
    while (waitForOutput(std::chrono::steady_clock::now())) {
    }
    drainErrors();
    result.exited = WIFEXITED(status);
    // exitCode is -1 and signal 0 unless the matching status applies.
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.output = m_pending;
    result.errors = m_errorText;
    // Cached so later calls to wait, kill and the destructor see that the child has ended.
    m_exit = result;
    return result;
}

std::vector<std::string> LinesWithPrefix(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 tests only the start: prefix "loaded card " and line "loaded card
        // 7" give "7"; an empty prefix matches every line.
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line.substr(prefix.size()));
        }
    }
    return found;
}

} // namespace brennic::testing
