/*
 * Turns a set event into a StopRequest, and makes a pipeline stage ask its interruptor before it
 * forwards a call.
 */
#include "foundation/progress/interruptor.h"

#include "foundation/log/requirement.h"

void EventInterruptor::CheckInterrupt() {
    if (event_->Wait(0)) throw StopRequest();
}

void InterruptibleReceiver::CheckInterrupt() {
    FERRIO_REQUIRE(downstream_ != nullptr && interruptor_ != nullptr);
    interruptor_->CheckInterrupt();
}

void InterruptibleReceiver::Start() {
    CheckInterrupt();
    downstream_->Start();
}

void InterruptibleReceiver::Receive(const char* begin, const char* end) {
    CheckInterrupt();
    downstream_->Receive(begin, end);
}

void InterruptibleReceiver::Finish() {
    CheckInterrupt();
    downstream_->Finish();
    // Reached only when the downstream's Finish returned. Until both pointers are set again, a
    // further call fails the requirement in CheckInterrupt.
    downstream_ = nullptr;
    interruptor_ = nullptr;
}
