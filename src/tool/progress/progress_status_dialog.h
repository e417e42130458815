#pragma once
// The progress display of the interactive mode: a status text and a bar on a terminal
// stream (standard error), redrawn in place at most ten times a second, or written as
// plain lines when the stream is not a terminal. It is at once the operation's
// ProgressReceiver and StatusUpdater and owns the ThreadInterruptor the operation checks.
// The worker reports from its thread (SetDetailText, ReportProgress, the bar operations:
// each copies a value under the status lock); the UI thread runs RunModal, which ends
// when a report of exactly 1.0 arrives or when Ctrl-C cancels. The stream must outlive
// the display.

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/progress/progress_receiver.h"
#include "foundation/progress/status_updater.h"
#include "tool/progress/interrupt_key.h"
#include "tool/progress/thread_interruptor.h"

class CProgressStatusDialog : public WindowsStatusUpdater, public ProgressReceiver {
public:
    // What RunModal answers: the work reported completion, or the user cancelled.
    static constexpr int kCompleted = 1;
    static constexpr int kCancelled = 2;

    CProgressStatusDialog(std::string title, std::FILE* stream);

    // For work that reports no fraction: the bar shows a moving block instead.
    void Show();

    // Status texts go to the detail line; the status line is not shown.
    void SetStatusText(std::string_view /*text*/) override {}
    void SetDetailText(std::string_view text) override;
    void SetProgressPosition(int position) override;
    void SetProgressRange(int low, int high) override;
    void SetProgressStep(int step) override;
    void StepProgress() override;
    void ReportProgress(double fractionDone) override;

    ThreadInterruptor& GetInterruptor() { return interruptor_; }

    // Shows the display on this thread until completion (kCompleted) or Ctrl-C
    // (kCancelled: the interruptor is set and cancel requested; the worker stops at its
    // next check). The key is taken by the caller before the work starts, so that a
    // Ctrl-C at the very start cancels the work instead of ending the process.
    int RunModal(const ScopedInterruptKey& key);

private:
    struct Snapshot {
        std::string status;
        int position = 0;
        int low = 0;
        int high = 100;
        bool marquee = false;
    };

    // Under the status lock: a copy for drawing.
    Snapshot TakeSnapshot() const;
    // Applies the change under the status lock and wakes the display.
    template <typename Change>
    void Update(Change change) {
        {
            std::lock_guard lock(statusMutex_);
            change();
            changed_ = true;
        }
        statusChanged_.notify_all();
    }
    void Draw(const Snapshot& snapshot, bool terminal);
    void Cancel();

    std::string title_;
    std::FILE* stream_;
    ThreadInterruptor interruptor_;

    mutable std::mutex statusMutex_;
    std::condition_variable statusChanged_;
    double fraction_ = 0.0;
    std::string status_;
    int position_ = 0;
    int low_ = 0;
    int high_ = 100;
    int step_ = 1;
    bool marquee_ = false;
    bool changed_ = true;

    // The UI thread's own drawing state.
    unsigned marqueeStep_ = 0;
    std::string lastPlainLine_;
};

// Runs the operation on a worker thread while the UI thread shows the display, joins
// the worker and answers RunModal's result; the worker's exception (StopRequest after
// a cancel) is thrown again here. The display receives 1.0 when the operation ends,
// however it ends, so that the display never waits for a report that will not come.
int RunOperationWithProgress(CProgressStatusDialog& dialog, const std::function<void()>& operation);
