#pragma once
// A progress receiver that records every fraction reported and stops the work (throws
// StopRequest) at its next interruption check once the fraction reached the given one.

#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"

namespace testing_support {

class StopAfterProgress : public ProgressReceiver, public Interruptor {
public:
    explicit StopAfterProgress(double stopAt) : stopAt_(stopAt) {}
    void ReportProgress(double fractionDone) override { reports.push_back(fractionDone); }
    void CheckInterrupt() override {
        if (!reports.empty() && reports.back() >= stopAt_) throw StopRequest();
    }
    std::vector<double> reports;

private:
    double stopAt_;
};

}  // namespace testing_support
