/*
 * Checks the file log writer in two kinds of use: called directly for the exact text of a line and
 * the bytes in the file, and registered with the log manager while threads emit lines. The fixture
 * supplies a scratch directory, in which the writer has to make the "logs" folder itself. The
 * clock is not fixed, so times are matched by a pattern or by the time text taken just before and
 * after the call.
 */
#include "data/textfiles/file_log_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/files/file_io_error.h"
#include "foundation/log/log_line.h"
#include "foundation/log/log_manager.h"
#include "foundation/time/date_time.h"
#include "testing/scoped_time_zone.h"
#include "testing/scratch_directory.h"

namespace {

// Binary mode keeps each CR LF as it stands in the file. A file that cannot be opened gives the
// empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Splits after each CR LF; a tail without one is returned as the last piece.
std::vector<std::string> SplitLines(const std::string& text) {
    // The pieces lose their CR LF: "a\r\nb\r\n" gives "a" and "b", with no empty piece at the end.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Holds two capture groups, the day and the month, so a pattern that continues it counts its own
// groups from 3.
const char* const kTimePattern =
    "(Sun|Mon|Tue|Wed|Thu|Fri|Sat), [0-3][0-9] "
    "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} "
    "[0-2][0-9]:[0-5][0-9]:[0-5][0-9] [+-][0-9]{4}";

class FileLogWriterTest : public ::testing::Test {
protected:
    std::string LogPath() const { return scratch_.Join("logs/debug.log"); }
    testing_support::ScratchDirectory scratch_;
};

TEST_F(FileLogWriterTest, FourThreadsLinesAllArriveInTheLineFormInTheirOwnOrder) {
    FileLogWriter writer{FileLocation(LogPath())};
    writer.EnableChannel("critical");
    // Enabling a channel on the writer alone changes nothing for the log manager, which does not
    // know the writer yet.
    EXPECT_FALSE(IsLogChannelEnabled("critical"));
    StartLogWriterThread();
    GetLogManager().AddWriter(&writer);

    constexpr int kThreads = 4;
    constexpr int kLines = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The number t is captured by value, because the loop goes on changing it while the
        // threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                if (IsLogChannelEnabled("critical"))
                    LogLine("critical") << "thread " << t << " line " << i;
                // The writer has not enabled this channel, so a line that got through here would
                // upset the exact count below.
                if (IsLogChannelEnabled("debug")) LogLine("debug") << "detail " << t;
            }
        });
    }
    // The lines are all emitted before the writer thread is stopped, and the file is read only
    // after that, so the count of 4 * 1000 lines relies on the stop to write out what is still
    // waiting.
    for (std::thread& thread : threads) thread.join();
    StopLogWriterThread();
    EXPECT_FALSE(IsLogChannelEnabled("critical"));

    const std::string text = ReadFile(LogPath());
    ASSERT_TRUE(text.ends_with("\r\n"));
    const std::vector<std::string> lines = SplitLines(text);
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kLines});
    const std::regex form(std::string(kTimePattern) + " -- thread ([0-9]) line ([0-9]+)");
    // The next line number expected from each thread. Lines of different threads may mix in any
    // way, but those of one thread have to come as 0, 1, 2 and so on.
    int next[kThreads] = {};
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, form)) << line;
        const int thread = std::stoi(match[3]);
        EXPECT_EQ(std::stoi(match[4]), next[thread]++) << line;
    }
    // The manager was given the address of a local object, so the writer is taken out before it
    // goes out of scope.
    GetLogManager().RemoveWriter(&writer);
}

TEST_F(FileLogWriterTest, PlainLineIsTheLocalTimeTheMessageAndCrLf) {
    FileLogWriter writer{FileLocation(LogPath())};
    // Taken on both sides of the call, so that a second which turns in between still matches one
    // of the two texts.
    const std::string before(FormatDateTime(DateTime::CurrentLocal()).view());
    // The braces and the percent sign show that a message is copied and not read as a format.
    const std::string line = writer.FormatLine("critical", "Gathering {site} 100%");
    const std::string after(FormatDateTime(DateTime::CurrentLocal()).view());
    const std::string time = line.substr(0, before.size());
    EXPECT_TRUE(time == before || time == after) << line;
    EXPECT_EQ(line.substr(before.size()), " -- Gathering {site} 100%\r\n");
    EXPECT_TRUE(std::regex_match(time, std::regex(kTimePattern))) << time;
    EXPECT_EQ(writer.FormatLine("debug", "").substr(before.size()), " -- \r\n");

    // In this POSIX notation a negative offset lies east of Greenwich, so the local time is 5:30
    // ahead of UTC and is written "+0530".
    testing_support::ScopedTimeZone india("IST-5:30");
    // A new writer has no cached time text. The first one could still answer within the same
    // second with the text made in the old zone.
    FileLogWriter writerInIndia{FileLocation(LogPath())};
    // The six characters of " +0530" end the time text, so the comparison starts at the space
    // before the offset.
    EXPECT_EQ(writerInIndia.FormatLine("critical", "m").substr(before.size() - 6),
              " +0530 -- m\r\n");
}

TEST_F(FileLogWriterTest, CategorisedLineFillsTheTenFields) {
    FileLogWriter writer{FileLocation(LogPath())};
    ClientAddress address;
    address.isIPv6 = true;
    address.bytes = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    struct Case {
        CategorisedLineFields fields;
        const char* expected;  // with "T" for the time text
    };
    // The first row has the first code past the end of each name table (4, 6 and 4) and the second
    // row the last code inside it (3, 5 and 3). Priorities 2, -1 and 9 all come out as INFO.
    const Case cases[] = {
        {{0, 2, "", 4, 6, 4, std::nullopt}, "1|T|INFO||||||m\r\n"},
        {{1, 0, "admin", 3, 5, 3, address},
         "|T|EMERG|admin|DIZIZUDIRU|USER|UPDATE|2001:db8::1|m\r\n"},
        {{0, 1, "u", 0, 0, 0, std::nullopt}, "1|T|ERROR|u|CONSOLE|ACTION|LOGIN||m\r\n"},
        {{0, 3, "u", 1, 2, 1, std::nullopt}, "1|T|WARN|u|RESTAPI|COMPUTER|CREATE||m\r\n"},
        {{0, -1, "u", 2, 4, 2, std::nullopt}, "1|T|INFO|u|WEBUI|SITE|DELETE||m\r\n"},
        {{0, 9, "u", -1, 3, -1, std::nullopt}, "1|T|INFO|u||ROLE|||m\r\n"},
        {{0, 2, "u", 0, 1, 0, std::nullopt}, "1|T|INFO|u|CONSOLE|AUTHZ|LOGIN||m\r\n"},
    };
    const std::regex time(kTimePattern);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string line = writer.FormatCategorisedLine("audit-ssl", c.fields, "m");
        ASSERT_TRUE(std::regex_search(line, time));
        EXPECT_EQ(std::regex_replace(line, time, "T", std::regex_constants::format_first_only),
                  c.expected);
    }
}

TEST_F(FileLogWriterTest, AppendsToTheFileAndMakesItsFolder) {
    FileLogWriter writer{FileLocation(LogPath())};
    writer.WriteLines({"one\r\n", "two\r\n"});
    writer.WriteLines({});
    writer.WriteLines({"three\r\n"});
    EXPECT_EQ(ReadFile(LogPath()), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(FileLogWriterTest, LogThatCannotBeCreatedLosesItsBatchesQuietly) {
    // Two folder levels are absent and the constructor makes one at most, so the file cannot be
    // created.
    const std::string path = scratch_.Join("missing/logs/debug.log");
    FileLogWriter writer{FileLocation(path)};
    // A direct call lets the error through to the caller, unlike the flush below.
    EXPECT_THROW(writer.WriteLines({"lost\r\n"}), FileIOError);

    writer.EnableChannel("critical");
    StartLogWriterThread();
    GetLogManager().AddWriter(&writer);
    // A writer answers for its channels from its set alone, whether or not its file can be
    // written.
    ASSERT_TRUE(IsLogChannelEnabled("critical"));
    LogLine("critical") << "lost as well";
    EXPECT_NO_THROW(GetLogManager().Flush());
    GetLogManager().RemoveWriter(&writer);
    StopLogWriterThread();
    EXPECT_FALSE(std::ifstream(path).is_open());
}

}  // namespace
