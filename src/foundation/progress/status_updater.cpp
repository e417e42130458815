/*
 * Answers whether a run was cancelled, and picks the first error out of the status texts of a run
 * without a display.
 */
#include "foundation/progress/status_updater.h"

void PumpWindowMessages() {}

bool WindowsStatusUpdater::IsCancelled() {
    PumpWindowMessages();
    return cancelled_;
}

void DummyStatusUpdater::SetStatusText(std::string_view text) {
    constexpr std::string_view kErrorPrefix = "ERROR:";
    // The flag is tested, not the text, because a bare "ERROR:" is an error whose text is empty.
    if (hasError_ || !text.starts_with(kErrorPrefix)) return;
    errorText_.assign(text.substr(kErrorPrefix.size()));
    hasError_ = true;
}

void DummyStatusUpdater::Reset() {
    cancelRequested_ = false;
    hasError_ = false;
    errorText_.clear();
    detailText_.clear();
}
