/*
 * Checks the trace line by itself with fixed times, then the writing of it through
 * JobThread::DebugTrace into a scratch file. The tests that write need a live TraceFileOverride,
 * which supplies the setting and reads the lines back.
 */
#include "history/jobthreads/job_trace.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "history/jobthreads/job_thread.h"
#include "history/jobthreads/job_trace_test_support.h"

namespace {

TEST(JobTraceTest, ALineCarriesTheLocalTimeOfDayAndZone) {
    const struct {
        std::int32_t zoneSeconds;
        std::string line;
    } cases[] = {
        {5400, "At 09:05:03 +0130 Failure (action 7): x\n"},
        {-18000, "At 09:05:03 -0500 Failure (action 7): x\n"},
        {0, "At 09:05:03 +0000 Failure (action 7): x\n"},
    };
    // 5400 s is 1 h 30 min, hence +0130, and -18000 s is -5 h, hence -0500; the single-digit time
    // 9:5:3 is padded to 09:05:03.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.zoneSeconds);
        const DateTime local(Date{17, 12, 2026}, TimeOfDay{9, 5, 3},
                             ZoneOffset::FromSeconds(row.zoneSeconds));
        EXPECT_EQ(FormatJobTraceLine(local, "Failure (action 7): x"), row.line);
    }
}

// A URL or a server's answer in a trace line may hold any bytes: they reach the file escaped,
// so that a line stays one line of text.
TEST(JobTraceTest, BytesThatAreNotTextAreEscaped) {
    const DateTime local(Date{17, 12, 2026}, TimeOfDay{9, 5, 3}, ZoneOffset::FromSeconds(0));
    // The explicit length 21 keeps the bytes after the embedded NUL, where a plain C string would
    // end after 14.
    EXPECT_EQ(FormatJobTraceLine(local, std::string("URL http://h/\xe9\0\x1b[2J\rx", 21)),
              "At 09:05:03 +0000 URL http://h/\\xE9\\x00\\x1B[2J\\x0Dx\n");
}

TEST(JobTraceTest, LinesOfTwoJobsTracingAtOnceStayWhole) {
    job_trace_test::TraceFileOverride trace;
    const std::string texts[] = {std::string(300, 'a'), std::string(300, 'b')};
    constexpr int kLinesEach = 200;
    std::thread first([&] {
        for (int i = 0; i < kLinesEach; ++i) JobThread::DebugTrace(texts[0]);
    });
    std::thread second([&] {
        for (int i = 0; i < kLinesEach; ++i) JobThread::DebugTrace(texts[1]);
    });
    first.join();
    second.join();
    const std::vector<std::string> lines = trace.Texts();
    // 400 lines show that none was lost; the loop below shows that none mixes the letters of both
    // threads.
    EXPECT_EQ(lines.size(), 2u * kLinesEach);
    for (const std::string& line : lines) {
        ASSERT_TRUE(line == texts[0] || line == texts[1]) << line;
    }
}

TEST(JobTraceTest, AnEmptySettingWritesNothing) {
    job_trace_test::TraceFileOverride trace;
    ASSERT_TRUE(GetClientSubsectionSettings().SetText("_CVNClient_JobThread_DebugOutPath", ""));
    JobThread::DebugTrace("nowhere");
    // Exists looks at the path that the override had set first, so a trace still using that
    // setting would be noticed.
    EXPECT_FALSE(trace.Exists());
}

}  // namespace
