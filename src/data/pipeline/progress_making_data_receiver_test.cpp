/*
 * Sends streams through the progress receiver into recording doubles and checks both sides: the
 * bytes passed on and the fractions reported. Known and unknown expected lengths are covered.
 */
#include "data/pipeline/progress_making_data_receiver.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/pipeline_doubles.h"

namespace {

struct RecordingProgress : ProgressReceiver {
    void ReportProgress(double fraction) override { reports.push_back(fraction); }
    std::vector<double> reports;
};

}  // namespace

TEST(ProgressMakingDataReceiverTest, ReportsZeroAtStartAndOneAfterTheLastExpectedByte) {
    const std::string body(10000, 'p');
    for (std::size_t chunk : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunk);
        testing_support::RecordingReceiver downstream;
        RecordingProgress progress;
        ProgressMakingDataReceiver receiver(downstream, progress, body.size());
        testing_support::FeedInChunks(receiver, body, chunk);
        EXPECT_EQ(downstream.bytes, body);
        // One report comes from Start and at least one from a Receive, so front and back are
        // different reports.
        ASSERT_GE(progress.reports.size(), 2u);
        EXPECT_EQ(progress.reports.front(), 0.0);
        // Exact comparison works here, since 10000.0 / 10000.0 is exactly 1.0 and no rounding is
        // left over.
        EXPECT_EQ(progress.reports.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(progress.reports.begin(), progress.reports.end()));
    }
}

TEST(ProgressMakingDataReceiverTest, UnknownExpectedCountReportsZeroAndNeverFails) {
    testing_support::RecordingReceiver downstream;
    RecordingProgress progress;
    ProgressMakingDataReceiver receiver(downstream, progress, 0);
    testing_support::FeedInChunks(receiver, "abc", 1);
    // One report from Start and one from each of three one-byte pieces; Finish adds none.
    EXPECT_EQ(progress.reports, (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(downstream.events, "S R1 R1 R1 F");
}
