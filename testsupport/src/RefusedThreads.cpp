#include "testsupport/RefusedThreads.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace {

std::atomic<bool> g_refused{false};

} // namespace

// Stands in for the C library's thread creation in a test program that links this file: it
// answers as the system does when no thread can be made, and otherwise hands on to the real
// one. Every thread of the program, made by the standard library or by Qt, is made here.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument)
{
    if (g_refused.load()) {
        return EAGAIN;
    }
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return real(thread, attributes, start, argument);
}

namespace testsupport {

RefusedThreads::RefusedThreads()
{
    g_refused.store(true);
}

RefusedThreads::~RefusedThreads()
{
    g_refused.store(false);
}

} // namespace testsupport
