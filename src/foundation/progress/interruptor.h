#pragma once
// Cancellation of long operations: a worker calls CheckInterrupt at its check points,
// which throws StopRequest once an owner has asked it to stop. Interruptors may be
// shared between threads.

#include "foundation/base/debuggable_exception.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/threads/manual_reset_event.h"

class Interruptor {
public:
    virtual ~Interruptor() = default;
    // Throws StopRequest when the work is to stop; the base never does.
    virtual void CheckInterrupt() {}
};

// Stops once the event is set, from any thread. The event must outlive the interruptor.
class EventInterruptor : public Interruptor {
public:
    explicit EventInterruptor(const ManualResetEvent* event) : event_(event) {}
    void CheckInterrupt() override;

private:
    const ManualResetEvent* event_;
};

// Checks its interruptor before passing each call downstream, so that a stopped
// stream ends at the next block. Downstream and interruptor are set by the owner before
// Start, are not owned, and are cleared by Finish.
class InterruptibleReceiver : public DataReceiver {
public:
    InterruptibleReceiver() = default;
    InterruptibleReceiver(DataReceiver* downstream, Interruptor* interruptor)
        : downstream_(downstream), interruptor_(interruptor) {}

    void SetDownstream(DataReceiver* downstream) { downstream_ = downstream; }
    void SetInterruptor(Interruptor* interruptor) { interruptor_ = interruptor; }

    using DataReceiver::Receive;
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    void CheckInterrupt();

    DataReceiver* downstream_ = nullptr;
    Interruptor* interruptor_ = nullptr;
};
