/*
 * Shows a one-line progress display on a stream while a worker thread runs an operation. The
 * calling thread stays in RunModal, which waits at most 100 ms at a time, copies the shared state
 * under statusMutex_ and draws the copy after releasing the lock. Setters such as SetDetailText
 * and ReportProgress pass their changes through Update. The loop ends when the interrupt key was
 * pressed or the fraction is exactly 1.0; RunOperationWithProgress then joins the worker and
 * rethrows an exception it caught.
 */
#include "tool/progress/progress_status_dialog.h"

#include <unistd.h>

#include <chrono>

#include "foundation/log/display_escapes.h"
#include "foundation/threads/caught_exception.h"
#include "foundation/threads/thread_start.h"
#include "tool/progress/progress_line.h"

namespace {

constexpr auto kRedrawPeriod = std::chrono::milliseconds(100);

}  // namespace

CProgressStatusDialog::CProgressStatusDialog(std::string title, std::FILE* stream)
    : title_(std::move(title)), stream_(stream) {}

void CProgressStatusDialog::Show() {
    Update([this] { marquee_ = true; });
}

void CProgressStatusDialog::SetDetailText(std::string_view text) {
    Update([this, text] { status_.assign(text); });
}

void CProgressStatusDialog::SetProgressPosition(int position) {
    Update([this, position] { position_ = position; });
}

void CProgressStatusDialog::SetProgressRange(int low, int high) {
    Update([this, low, high] {
        low_ = low;
        high_ = high;
    });
}

void CProgressStatusDialog::SetProgressStep(int step) {
    Update([this, step] { step_ = step; });
}

void CProgressStatusDialog::StepProgress() {
    // A full bar starts again from its low end, as the platform's bar does.
    Update([this] {
        // With a range of 0 to 100, position 95 and step 10 give 105, which becomes 5. The
        // fraction is untouched, so stepping alone does not end RunModal.
        position_ += step_;
        if (position_ > high_) position_ = low_ + (position_ - high_);
    });
}

void CProgressStatusDialog::ReportProgress(double fractionDone) {
    Update([this, fractionDone] {
        fraction_ = fractionDone;
        // The position is on a scale of 0 to 100 whatever range is set.
        position_ = ProgressBarPosition(fractionDone);
    });
}

// Reads several fields that belong together, so the caller must hold statusMutex_.
CProgressStatusDialog::Snapshot CProgressStatusDialog::TakeSnapshot() const {
    return Snapshot{status_, position_, low_, high_, marquee_};
}

void CProgressStatusDialog::Draw(const Snapshot& snapshot, bool terminal) {
    // The status may name a site or a file as it came from outside.
    const std::string status = EscapeForDisplay(snapshot.status);
    const std::string line = snapshot.marquee ? FormatMarqueeLine(status, marqueeStep_++)
                                              : FormatProgressLine(status, snapshot.position,
                                                                   snapshot.low, snapshot.high);
    if (terminal) {
        // Back to the line's start, the new text, and the rest of an older line erased.
        const std::string text = "\r" + line + "\x1b[K";
        std::fwrite(text.data(), 1, text.size(), stream_);
    } else {
        // Output to a file or pipe cannot be overwritten in place, so an unchanged line is not
        // written again.
        if (line == lastPlainLine_) return;
        lastPlainLine_ = line;
        std::fputs((line + "\n").c_str(), stream_);
    }
    std::fflush(stream_);
}

void CProgressStatusDialog::Cancel() {
    interruptor_.RequestStop();
    RequestCancel();
}

int CProgressStatusDialog::RunModal(const ScopedInterruptKey& key) {
    const bool terminal = isatty(fileno(stream_)) == 1;
    if (!title_.empty()) {
        std::fputs((title_ + "\n").c_str(), stream_);
        std::fflush(stream_);
    }
    using Clock = std::chrono::steady_clock;
    // Set one period back so that the first change is drawn without delay.
    Clock::time_point lastDraw = Clock::now() - kRedrawPeriod;
    int result = 0;
    while (result == 0) {
        Snapshot snapshot;
        bool draw = false;
        {
            std::unique_lock lock(statusMutex_);
            // The timeout is needed because the signal handler does not notify this condition. An
            // early wake-up does no harm, as the state is examined anew each turn.
            statusChanged_.wait_for(lock, kRedrawPeriod);
            // A pressed key wins over a completion seen in the same turn.
            if (key.WasPressed()) {
                result = kCancelled;
            } else if (IsProgressComplete(fraction_)) {
                result = kCompleted;
            }
            // Completion is drawn regardless of the redraw period, so the final state is not lost.
            draw = result == kCompleted ||
                   ((changed_ || marquee_) && Clock::now() - lastDraw >= kRedrawPeriod);
            if (draw) {
                snapshot = TakeSnapshot();
                changed_ = false;
            }
        }
        if (draw) {
            Draw(snapshot, terminal);
            lastDraw = Clock::now();
        }
    }
    if (result == kCancelled) Cancel();
    if (terminal) {
        std::fputc('\n', stream_);
        std::fflush(stream_);
    }
    return result;
}

namespace {

class ProgressWorker : public Callable {
public:
    ProgressWorker(CProgressStatusDialog& dialog, const std::function<void()>& operation)
        : dialog_(dialog), operation_(operation) {}

    void Invoke() override {
        // Declared before the try block, so it is destroyed only after the slot has been cleared
        // or filled.
        ProgressCompletionGuard completion(dialog_);
        try {
            operation_();
            slot_.Clear();
        } catch (...) {
            slot_.CaptureCurrent();
        }
    }

    const CaughtExceptionSlot& Slot() const { return slot_; }

private:
    CProgressStatusDialog& dialog_;
    const std::function<void()>& operation_;
    CaughtExceptionSlot slot_;
};

}  // namespace

int RunOperationWithProgress(CProgressStatusDialog& dialog,
                             const std::function<void()>& operation) {
    // Declared before the worker so that Ctrl-C stays redirected until the thread is joined.
    const ScopedInterruptKey key(dialog.GetInterruptor());
    ProgressWorker worker(dialog, operation);
    ThreadHandle thread = BeginThread(worker);
    const int result = dialog.RunModal(key);
    // Also waits after a cancel: the thread uses worker and dialog by reference, and the slot may
    // be read only once it has ended.
    JoinThread(thread);
    // A failure of the operation takes precedence over the result, even after a cancel.
    worker.Slot().RethrowIfFailed();
    return result;
}
