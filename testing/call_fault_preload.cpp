// Faults that the program never expects, for tests of the built program: loaded into it
// with LD_PRELOAD, this library's open() and unlink() throw std::logic_error into the
// program's C++ caller when the path holds the text of the environment entry
// FERRIO_TEST_OPEN_THROWS or FERRIO_TEST_UNLINK_THROWS, and otherwise call the C
// library's own. An open() of a path that holds the text of FERRIO_TEST_OPEN_KILLS is
// made, and then the program is killed (SIGKILL) as a user's kill at that moment would.
// The program itself holds nothing of it.
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "testing/self_kill.h"

namespace {

void ThrowWhenNamed(const char* variable, const char* call, const char* path) {
    const char* part = std::getenv(variable);
    if (part != nullptr && *part != '\0' && std::strstr(path, part) != nullptr) {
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
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    const int opened = next(path, flags, mode);
    const char* killedAt = std::getenv("FERRIO_TEST_OPEN_KILLS");
    if (killedAt != nullptr && *killedAt != '\0' && std::strstr(path, killedAt) != nullptr)
        testing_support::KillThisProcess();
    return opened;
}

// The C library declares unlink() as throwing nothing; the program reaches it through a
// call that may throw, which is what carries the exception on.
extern "C" int unlink(const char* path) {
    ThrowWhenNamed("FERRIO_TEST_UNLINK_THROWS", "unlink", path);
    static const auto next = Next<int (*)(const char*)>("unlink");
    return next(path);
}
