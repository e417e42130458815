/*
 * Checks what the two updaters remember. The one without a display must keep the first error and
 * the latest detail until Reset, and must not report itself cancelled. The one for a display must
 * hold a cancel request until it is cleared.
 */
#include "foundation/progress/status_updater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DummyStatusUpdaterTest, KeepsOnlyTheFirstErrorStatusAfterItsPrefix) {
    struct Case {
        const char* name;
        std::vector<std::string> statusTexts;
        bool hasError;
        const char* errorText;
    };
    // The cases fix the edges of the prefix: its case matters, the colon belongs to it, a blank
    // after it is kept, and the prefix alone counts as an error with an empty text.
    const Case cases[] = {
        {"no status", {}, false, ""},
        {"plain status", {"Gathering site 1"}, false, ""},
        {"blank after prefix stays", {"ERROR: disk full"}, true, " disk full"},
        {"first of two errors", {"ERROR:first", "ERROR:second"}, true, "first"},
        {"error after plain texts", {"Working", "ERROR:late", "Done"}, true, "late"},
        {"lower-case prefix", {"error: quiet"}, false, ""},
        {"prefix alone", {"ERROR:"}, true, ""},
        {"prefix cut short", {"ERROR"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new updater for each case, since the first error would otherwise shut out those of
        // later cases.
        DummyStatusUpdater updater;
        for (const std::string& text : c.statusTexts) updater.SetStatusText(text);
        EXPECT_EQ(updater.HasError(), c.hasError);
        EXPECT_EQ(updater.GetErrorText(), c.errorText);
        EXPECT_FALSE(updater.IsCancelled());
    }
}

TEST(DummyStatusUpdaterTest, KeepsTheLastDetailAndResetForgetsEverything) {
    DummyStatusUpdater updater;
    updater.SetDetailText("Downloading a.mnd");
    updater.SetDetailText("Downloading b.mnd");
    updater.SetStatusText("ERROR:timeout");
    EXPECT_EQ(updater.GetDetailText(), "Downloading b.mnd");

    updater.Reset();
    EXPECT_FALSE(updater.HasError());
    EXPECT_EQ(updater.GetErrorText(), "");
    EXPECT_EQ(updater.GetDetailText(), "");
    // Reset must also lower the error flag: were it still up, this text would be ignored as a
    // second error.
    updater.SetStatusText("ERROR:again");
    EXPECT_EQ(updater.GetErrorText(), "again");
}

TEST(WindowsStatusUpdaterTest, CancelRequestIsSeenUntilCleared) {
    // Supplies the two text methods that the base leaves pure, so that an object can be made.
    struct Display : WindowsStatusUpdater {
        void SetStatusText(std::string_view) override {}
        void SetDetailText(std::string_view) override {}
    } display;
    EXPECT_FALSE(display.IsCancelled());
    display.RequestCancel();
    EXPECT_TRUE(display.IsCancelled());
    // Asking does not use up the request, so a second check point sees it as well.
    EXPECT_TRUE(display.IsCancelled());
    display.ClearCancel();
    EXPECT_FALSE(display.IsCancelled());
}
