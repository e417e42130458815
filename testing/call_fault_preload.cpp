// Faults that the program never expects, for tests of the built program: loaded into it
// with LD_PRELOAD, this library's open() and unlink() throw std::logic_error into the
// program's C++ caller when the path holds the text of the environment entry
// FERRIO_TEST_OPEN_THROWS or FERRIO_TEST_UNLINK_THROWS, and otherwise call the C
// library's own. An open() of a path that holds the text of FERRIO_TEST_OPEN_KILLS is
// made, and then the program is killed (SIGKILL) as a user's kill at that moment would;
// with FERRIO_TEST_OPEN_INTERRUPTS it is made and the program gets SIGINT, as a user's
// Ctrl-C at that moment would give it.
// Memory running out, which the sanitizers' allocator cannot meet under a small
// `ulimit -v`: an open() of a path that holds the text of FERRIO_TEST_OPEN_FINDS_NO_MEMORY
// throws std::bad_alloc, as an allocation on the way to it would; with
// FERRIO_TEST_THREADS_FIND_NO_MEMORY set, pthread_create() fails with EAGAIN, as it does
// when no memory is left for a new thread's stack. The program itself holds nothing of it.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "testing/self_kill.h"

namespace {

// Whether the path holds the text of the environment entry.
bool Names(const char* variable, const char* path) {
    const char* part = std::getenv(variable);
    return part != nullptr && *part != '\0' && std::strstr(path, part) != nullptr;
}

void ThrowWhenNamed(const char* variable, const char* call, const char* path) {
    if (Names(variable, path)) {
        throw std::logic_error(std::string("injected fault in ") + call + " of " + path);
    }
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    ThrowWhenNamed("FERRIO_TEST_OPEN_THROWS", "open", path);
    if (Names("FERRIO_TEST_OPEN_FINDS_NO_MEMORY", path)) throw std::bad_alloc();
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    const int opened = next(path, flags, mode);
    if (Names("FERRIO_TEST_OPEN_KILLS", path)) testing_support::KillThisProcess();
    if (Names("FERRIO_TEST_OPEN_INTERRUPTS", path)) testing_support::InterruptThisProcess();
    return opened;
}

// The C library declares unlink() as throwing nothing; the program reaches it through a
// call that may throw, which is what carries the exception on.
extern "C" int unlink(const char* path) {
    ThrowWhenNamed("FERRIO_TEST_UNLINK_THROWS", "unlink", path);
    static const auto next = Next<int (*)(const char*)>("unlink");
    return next(path);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    if (std::getenv("FERRIO_TEST_THREADS_FIND_NO_MEMORY") != nullptr) return EAGAIN;
    static const auto next =
        Next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
    return next(thread, attributes, start, argument);
}
