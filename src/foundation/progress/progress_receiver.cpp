#include "foundation/progress/progress_receiver.h"

IgnoreProgressReceiver& GetIgnoreProgressReceiver() {
    static IgnoreProgressReceiver receiver;
    return receiver;
}

ProgressCompletionGuard::~ProgressCompletionGuard() {
    try {
        Complete();
    } catch (...) {
        // The operation is already leaving, possibly by an exception of its own.
    }
}

void ProgressCompletionGuard::Complete() {
    if (done_) return;
    done_ = true;
    receiver_.ReportProgress(1.0);
}
