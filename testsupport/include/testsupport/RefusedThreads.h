#pragma once

namespace testsupport {

// While one lives, the system refuses to make any new thread in this process, as it does once
// a limit on threads or memory is reached: thread creation reports EAGAIN. Threads made before
// go on running. One at a time.
class RefusedThreads
{
public:
    RefusedThreads();
    ~RefusedThreads();
    RefusedThreads(const RefusedThreads&) = delete;
    RefusedThreads& operator=(const RefusedThreads&) = delete;
};

} // namespace testsupport
