#include "foundation/threads/thread_name.h"

#include <pthread.h>

#include <memory>

#include "foundation/threads/thread_local_ptr.h"

namespace {

ThreadLocalPtr<std::string>& ThreadNames() {
    static ThreadLocalPtr<std::string> names;
    return names;
}

}  // namespace

void SetCurrentThreadName(std::string_view name) noexcept {
    // The name only helps whoever looks at the process: a thread that finds no memory to
    // keep it goes on without one rather than ending the process.
    try {
        auto kept = std::make_unique<std::string>(name);
        ThreadNames().Reset(kept.get());
        static_cast<void>(kept.release());
    } catch (...) {
    }
    // The system keeps 15 bytes and a NUL; a failure only means debuggers show no name.
    char shown[16] = {};
    name.substr(0, 15).copy(shown, 15);
    ::pthread_setname_np(::pthread_self(), shown);
}

std::string GetCurrentThreadName() {
    const std::string* name = ThreadNames().Get();
    return name != nullptr ? *name : std::string();
}
