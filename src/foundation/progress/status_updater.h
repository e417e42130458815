#pragma once
// Where a long operation shows its status texts and progress bar, and asks whether the
// user cancelled it. Texts are UTF-8. An updater is used by the thread that runs the
// operation; RequestCancel may come from another thread.

#include <atomic>
#include <string>
#include <string_view>

class StatusUpdater {
public:
    virtual ~StatusUpdater() = default;
    virtual void SetStatusText(std::string_view text) = 0;
    virtual void SetDetailText(std::string_view text) = 0;
    virtual void SetProgressPosition(int /*position*/) {}
    virtual void SetProgressRange(int /*low*/, int /*high*/) {}
    virtual void SetProgressStep(int /*step*/) {}
    virtual void StepProgress() {}
    virtual bool IsCancelled() { return false; }
};

// Keeps the windows of the calling thread responsive while a long operation runs on
// it. The terminal front end has no message queue, so there is nothing to process.
void PumpWindowMessages();

// Base of the front end's progress display, cancelled through RequestCancel.
class WindowsStatusUpdater : public StatusUpdater {
public:
    bool IsCancelled() override;
    void RequestCancel() { cancelled_ = true; }
    void ClearCancel() { cancelled_ = false; }

private:
    std::atomic<bool> cancelled_{false};
};

// For operations that run without a display: keeps the first status text that begins
// with "ERROR:" (the bytes after the prefix) and the last detail text.
class DummyStatusUpdater : public StatusUpdater {
public:
    void SetStatusText(std::string_view text) override;
    void SetDetailText(std::string_view text) override { detailText_.assign(text); }
    // Records the request only: a run without a display is never cancelled.
    void RequestCancel() { cancelRequested_ = true; }
    bool HasError() const { return hasError_; }
    std::string_view GetErrorText() const { return errorText_; }
    std::string_view GetDetailText() const { return detailText_; }
    void Reset();

private:
    bool cancelRequested_ = false;
    bool hasError_ = false;
    std::string errorText_;
    std::string detailText_;
};
