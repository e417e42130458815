#pragma once
// Progress of a long operation as the fraction done: 0.0 nothing, 1.0 all. Receivers
// are called on the operation's thread.

class ProgressReceiver {
public:
    virtual ~ProgressReceiver() = default;
    virtual void ReportProgress(double /*fractionDone*/) {}
};

class IgnoreProgressReceiver : public ProgressReceiver {
public:
    void ReportProgress(double /*fractionDone*/) override {}
};

// The process-wide receiver for callers that want no progress.
IgnoreProgressReceiver& GetIgnoreProgressReceiver();

// Reports 1.0 exactly once, at Complete or, when the operation leaves by an exception,
// at destruction. The receiver must outlive the guard.
class ProgressCompletionGuard {
public:
    explicit ProgressCompletionGuard(ProgressReceiver& receiver) : receiver_(receiver) {}
    ~ProgressCompletionGuard();
    ProgressCompletionGuard(const ProgressCompletionGuard&) = delete;
    ProgressCompletionGuard& operator=(const ProgressCompletionGuard&) = delete;

    void Complete();

private:
    ProgressReceiver& receiver_;
    bool done_ = false;
};
