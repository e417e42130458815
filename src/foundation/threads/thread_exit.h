#pragma once
// The process-wide lists of work run when a worker thread ends: plain functions and
// Callable objects, each run in registration order on the ending thread; work
// registered while a list runs is run too. Worker-thread starters call
// RunThreadExitCallbacks last; the main thread never runs them. The callables list is
// itself run by the first entry of the callbacks list. Registration is safe from any
// thread; the lists live until process exit.

class Callable;

using ThreadExitCallback = void (*)();

void RegisterThreadExitCallback(ThreadExitCallback callback);
void RunThreadExitCallbacks();

// The callable must stay alive until it is unregistered or the process ends.
void RegisterThreadExitCallable(Callable* callable);
void UnregisterThreadExitCallable(Callable* callable);
void RunThreadExitCallables();
