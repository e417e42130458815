/*
 * Forwards each call before counting and reporting, so an exception from downstream leaves the
 * count and the last report as they were. A stream longer than expected reports fractions above
 * 1.0.
 */
#include "data/pipeline/progress_making_data_receiver.h"

void ProgressMakingDataReceiver::Start() {
    downstream_->Start();
    received_ = 0;
    progress_->ReportProgress(0.0);
}

void ProgressMakingDataReceiver::Receive(const char* begin, const char* end) {
    downstream_->Receive(begin, end);
    if (begin < end) received_ += static_cast<std::uint64_t>(end - begin);
    progress_->ReportProgress(
        expected_ == 0 ? 0.0 : static_cast<double>(received_) / static_cast<double>(expected_));
}
