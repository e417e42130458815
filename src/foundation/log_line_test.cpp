/*
 * Follows lines from the LogLine front end to a writer or an installed back end. A line is emitted
 * when its object ends, so the tests build each one in a block of its own and compare after the
 * block. Tests that use the process-wide manager directly remove their writer and stop the thread
 * again, because that state is shared with the other tests.
 */
#include "foundation/log_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log_manager.h"
#include "testing/log_capture.h"

using Lines = std::vector<std::string>;

TEST(LogLineTest, StreamsTextsNumbersAndRawBytesIntoOneLine) {
    testing_support::LogCapture log{"critical"};
    ASSERT_TRUE(IsLogChannelEnabled("critical"));
    {
        LogLine line("critical");
        line << "Gathered " << 12 << " of " << 40u << " sites in " << 2.5 << " s";
        // The length is given because the text begins with a null byte: the null, the bar, "caf"
        // and the two bytes of the last letter make 7.
        WriteSpanToStream(line, std::string_view("\0|caf\xc3\xa9", 7));
    }
    { LogLine empty("critical"); }
    EXPECT_EQ(log.Lines(), (Lines{"critical: Gathered 12 of 40 sites in 2.5 s" +
                                      std::string("\0|caf\xc3\xa9", 7),
                                  "critical: "}));
}

TEST(LogLineTest, LinesNobodyTakesAreDropped) {
    testing_support::LogCapture log{"critical"};
    EXPECT_FALSE(IsLogChannelEnabled("debug"));
    { LogLine("debug") << "built anyway"; }
    { LogLine("critical", "relay") << "with a source"; }
    EXPECT_EQ(log.Lines(), Lines{});
}

TEST(LogLineTest, NoChannelIsEnabledWhileTheWriterThreadIsStopped) {
    MemoryLogWriter writer{"critical"};
    GetLogManager().AddWriter(&writer);
    // The writer takes the channel, but a stopped thread would never write the queue, so the
    // manager answers false.
    EXPECT_FALSE(IsLogChannelEnabled("critical"));
    StartLogWriterThread();
    EXPECT_TRUE(IsLogChannelEnabled("critical"));
    StopLogWriterThread();
    EXPECT_FALSE(IsLogChannelEnabled("critical"));
    GetLogManager().RemoveWriter(&writer);
}

namespace {

class FieldsWriter : public MemoryLogWriter {
public:
    using MemoryLogWriter::MemoryLogWriter;
    std::string FormatCategorisedLine(std::string_view channel, const CategorisedLineFields& f,
                                      std::string_view message) override {
        std::string line(channel);
        // The five codes come first and the user after them, so the output order differs from the
        // order of the constructor's arguments.
        for (int code : {f.versionFlag, f.priority, f.eventSource, f.eventLabel, f.eventType}) {
            line += "|" + std::to_string(code);
        }
        line += "|" + f.user + "|";
        if (f.address) line += FormatClientAddressText(*f.address);
        return line + "|" + std::string(message);
    }
};

}  // namespace

TEST(LogLineTest, CategorisedLineCarriesItsFieldsAndACopyOfTheAddress) {
    FieldsWriter writer{"audit-ssl"};
    StartLogWriterThread();
    GetLogManager().AddWriter(&writer);
    ASSERT_TRUE(IsLogChannelEnabled("audit-ssl"));
    {
        auto address = std::make_unique<ClientAddress>();
        address->bytes[12] = 10;
        address->bytes[15] = 7;
        LogLine line("audit-ssl", 1, 3, "admin", 2, 4, 1, address.get());
        address.reset();
        line << "site removed";
    }
    { LogLine("audit-ssl", 0, 2, "", 4, 6, 4, nullptr) << "no address"; }
    GetLogManager().RemoveWriter(&writer);
    StopLogWriterThread();
    EXPECT_EQ(writer.Lines(), (Lines{"audit-ssl|1|3|2|4|1|admin|10.0.0.7|site removed",
                                     "audit-ssl|0|2|4|6|4|||no address"}));
}

TEST(LogLineTest, InstalledBackEndStandsInForTheLogManager) {
    struct Recording : LogLineBackEnd {
        bool IsChannelEnabled(std::string_view channel) override { return channel == "debug"; }
        void WriteLine(std::string_view channel, std::string_view message) override {
            lines.push_back(std::string(channel) + ": " + std::string(message));
        }
        Lines lines;
    } recording;
    // Set up before the swap, so the capture is there again once the previous back end is
    // restored.
    testing_support::LogCapture log{"debug"};
    LogLineBackEnd* previous = SetLogLineBackEnd(&recording);
    EXPECT_TRUE(IsLogChannelEnabled("debug"));
    EXPECT_FALSE(IsLogChannelEnabled("critical"));
    { LogLine("debug") << "to the stand-in"; }
    { LogLine("debug", 0, 2, "", 4, 6, 4, nullptr) << "categorised"; }
    { LogLine("debug", "relay") << "with a source"; }
    // The exchange returns what was installed until now, which confirms that the recording was
    // still in place.
    EXPECT_EQ(SetLogLineBackEnd(previous), &recording);
    ASSERT_TRUE(IsLogChannelEnabled("debug"));
    { LogLine("debug") << "to the manager"; }
    // The line with a source is in neither list, and each other line is in just one.
    EXPECT_EQ(recording.lines, (Lines{"debug: to the stand-in", "debug: categorised"}));
    EXPECT_EQ(log.Lines(), Lines{"debug: to the manager"});
}
