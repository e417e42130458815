/*
 * Stores the text of a call before acting on it, so the record also holds a prompt that was
 * cancelled and an operation that threw. A cancel is only a stop request on the interruptor handed
 * to the operation: it takes effect where the operation checks for it.
 */
#include "tool/interactive/scripted_front_end.h"

#include "tool/progress/thread_interruptor.h"

namespace {

// Presses Cancel when the operation first reports a fraction below 1.0.
class CancellingReceiver : public ProgressReceiver {
public:
    explicit CancellingReceiver(ThreadInterruptor& interruptor) : interruptor_(interruptor) {}
    void ReportProgress(double fractionDone) override {
        // A report of 1.0 does not cancel, so an operation whose sole report is 1.0 runs to its
        // end.
        if (fractionDone < 1.0) interruptor_.RequestStop();
    }

private:
    ThreadInterruptor& interruptor_;
};

}  // namespace

void ScriptedFrontEnd::ShowMessage(std::string_view text, MessageIcon icon) {
    messages_.push_back(Message{std::string(text), icon});
}

FileLocation ScriptedFrontEnd::BrowseForFolder(std::string_view prompt) {
    prompts_.emplace_back(prompt);
    if (answers_.empty()) throw UserCancelled();
    // Copied before the pop, which destroys the queue's element. A nullopt is used up as well, so
    // the next prompt gets the answer after it.
    const std::optional<FileLocation> answer = answers_.front();
    answers_.pop_front();
    if (!answer) throw UserCancelled();
    return *answer;
}

void ScriptedFrontEnd::RunWithProgress(std::string_view status, ProgressKind /*kind*/,
                                       const ProgressOperation& operation) {
    statuses_.emplace_back(status);
    // A new interruptor for each run keeps one operation's stop request from reaching the next;
    // the cancel setting itself stays until it is changed.
    ThreadInterruptor interruptor;
    if (cancelAt_ == CancelAt::Start) interruptor.RequestStop();
    CancellingReceiver cancelling(interruptor);
    ProgressReceiver quiet;
    operation(cancelAt_ == CancelAt::FirstProgress ? cancelling : quiet, interruptor);
}
