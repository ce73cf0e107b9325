#pragma once

// A helper program run as a real second process: its standard input and output are pipes
// to this one, a watchdog kills it when it runs too long, and its memory is capped, so a
// hang or a runaway allocation shows as a failed child instead of a stuck test.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brennic::testing {

struct ChildLimits
{
    std::chrono::seconds watchdog{120};
    // Memory the child may use, in megabytes (address space, or resident memory under
    // AddressSanitizer, which reserves far more address space than it uses).
    long memoryMegabytes = 1024;
};

struct ChildExit
{
    bool exited = false; // ended by itself (exit code valid)
    int exitCode = -1;
    int signal = 0; // the signal that ended it, when it did not exit
    bool timedOut = false;
    std::string output; // what it wrote to its standard output and did not read before
    std::string errors; // its standard error

    bool succeeded() const { return exited && exitCode == 0 && !timedOut; }
};

std::ostream& operator<<(std::ostream& out, const ChildExit& exit);

// The rest of each line of a child's output that begins with prefix.
std::vector<std::string> LinesWithPrefix(const std::string& output, const std::string& prefix);

class ChildProcess
{
public:
    // Starts the wallet helper program with arguments.
    explicit ChildProcess(const std::vector<std::string>& arguments, ChildLimits limits = {});
    // Starts program with arguments.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 ChildLimits limits);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }

    // Writes a line to the child's standard input.
    void send(const std::string& line);
    // The child's next output line; none when it ends first or the watchdog runs out.
    std::optional<std::string> readLine();
    void kill();
    // Waits for the end, killing the child when the watchdog runs out.
    ChildExit wait();

private:
    bool waitForOutput(std::chrono::steady_clock::time_point deadline);
    void drainErrors();

    std::chrono::steady_clock::time_point m_deadline;
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_errors = -1;
    std::string m_pending;
    std::string m_errorText;
    std::optional<ChildExit> m_exit;
};

} // namespace brennic::testing
