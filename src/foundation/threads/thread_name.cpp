#include "foundation/threads/thread_name.h"

#include <pthread.h>

#include "foundation/threads/thread_local_ptr.h"

namespace {

ThreadLocalPtr<std::string>& ThreadNames() {
    static ThreadLocalPtr<std::string> names;
    return names;
}

}  // namespace

void SetCurrentThreadName(std::string_view name) {
    ThreadNames().Reset(new std::string(name));
    // The system keeps 15 bytes and a NUL; a failure only means debuggers show no name.
    std::string shown(name.substr(0, 15));
    ::pthread_setname_np(::pthread_self(), shown.c_str());
}

std::string GetCurrentThreadName() {
    const std::string* name = ThreadNames().Get();
    return name != nullptr ? *name : std::string();
}
