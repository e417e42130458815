#include "foundation/threads/internal/thread_start.h"

#include <atomic>
#include <thread>

namespace {

void StartSystemThread(ThreadEntry entry, void* argument) { std::thread(entry, argument).detach(); }

std::atomic<ThreadStarter> currentStarter{&StartSystemThread};

}  // namespace

void StartDetachedThread(ThreadEntry entry, void* argument) {
    currentStarter.load()(entry, argument);
}

ThreadStarter SetThreadStarter(ThreadStarter starter) {
    return currentStarter.exchange(starter != nullptr ? starter : &StartSystemThread);
}
