/*
 * Checks that a ProgressCompletionGuard reports 1.0 a single time, whether the operation completes
 * or throws, and that the shared ignoring receiver is one object that a guard can use.
 */
#include "foundation/progress/progress_receiver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class RecordingProgress : public ProgressReceiver {
public:
    void ReportProgress(double fractionDone) override { reports.push_back(fractionDone); }
    std::vector<double> reports;
};

}  // namespace

TEST(ProgressCompletionGuardTest, ReportsCompletionOnceWhetherCompletedOrLeftByException) {
    RecordingProgress completed;
    {
        ProgressCompletionGuard guard(completed);
        completed.ReportProgress(0.5);
        guard.Complete();
        // Neither this second call nor the destructor at the closing brace reports again, so the
        // list stays at 0.5 and 1.0.
        guard.Complete();
    }
    EXPECT_EQ(completed.reports, (std::vector<double>{0.5, 1.0}));

    RecordingProgress failed;
    try {
        ProgressCompletionGuard guard(failed);
        // Unwinding destroys the guard before the handler runs, so its report is already there
        // when the list is compared.
        throw std::runtime_error("download failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(failed.reports, (std::vector<double>{1.0}));
}

TEST(ProgressCompletionGuardTest, ProcessWideIgnoringReceiverTakesAnyReport) {
    IgnoreProgressReceiver& ignore = GetIgnoreProgressReceiver();
    EXPECT_EQ(&ignore, &GetIgnoreProgressReceiver());
    ProgressCompletionGuard guard(ignore);
    guard.Complete();
}
