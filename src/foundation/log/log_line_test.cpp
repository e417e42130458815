/*
 * Sends lines through the process-wide log manager to in-memory writers and compares what those
 * received. A LogLine is emitted by its destructor, so the inner braces decide when a line is sent
 * and must close before the result is read. Tests that register a writer of their own remove it
 * again and stop the writer thread, because both are state that the tests share.
 */
#include "foundation/log/log_line.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/log/log_manager.h"
#include "testing/log_capture.h"

using Lines = std::vector<std::string>;

TEST(LogLineTest, StreamsTextsNumbersAndRawBytesIntoOneLine) {
    testing_support::LogCapture log{"critical"};
    ASSERT_TRUE(IsLogChannelEnabled("critical"));
    {
        LogLine line("critical");
        line << "Gathered " << 12 << " of " << 40u << " sites in " << 2.5 << " s";
        // The length is given because the text starts with a NUL: that byte, "|", "caf" and the
        // two bytes of the last letter make 7.
        WriteSpanToStream(line, std::string_view("\0|caf\xc3\xa9", 7));
    }
    { LogLine empty("critical"); }
    // The bytes reach the line as they are; the writers get the NUL escaped.
    EXPECT_EQ(log.Lines(),
              (Lines{"critical: Gathered 12 of 40 sites in 2.5 s\\x00|caf\xc3\xa9", "critical: "}));
}

TEST(LogLineTest, LinesNobodyTakesAreDropped) {
    // Both lines are built without asking first whether the channel is enabled. One goes to a
    // channel that the capture does not take, the other to an enabled channel but with a source,
    // and neither may arrive.
    testing_support::LogCapture log{"critical"};
    EXPECT_FALSE(IsLogChannelEnabled("debug"));
    { LogLine("debug") << "built anyway"; }
    { LogLine("critical", "relay") << "with a source"; }
    EXPECT_EQ(log.Lines(), Lines{});
}

TEST(LogLineTest, NoChannelIsEnabledWhileTheWriterThreadIsStopped) {
    // The writer is registered before the thread starts, which shows that a writer alone does not
    // enable its channel.
    MemoryLogWriter writer{"critical"};
    GetLogManager().AddWriter(&writer);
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
    // Writes the five codes in a fixed order, then the user, the address and the message, so a
    // field that is lost or swapped changes the text. A missing address leaves its place empty, as
    // in "audit-ssl|0|2|4|6|4|||no address".
    std::string FormatCategorisedLine(std::string_view channel, const CategorisedLineFields& f,
                                      std::string_view message) override {
        std::string line(channel);
        for (int code : {f.versionFlag, f.priority, f.eventSource, f.eventLabel, f.eventType}) {
            line += '|';
            line += std::to_string(code);
        }
        line += '|';
        line += f.user;
        line += '|';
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
        LogLine line("audit-ssl", {.versionFlag = 1,
                                   .priority = 3,
                                   .user = "admin",
                                   .eventSource = 2,
                                   .eventLabel = 4,
                                   .eventType = 1,
                                   .address = *address});
        address.reset();
        line << "site removed";
    }
    {
        // The fields left out (version flag, user, address) keep their empty defaults.
        LogLine("audit-ssl", {.priority = 2, .eventSource = 4, .eventLabel = 6, .eventType = 4})
            << "no address";
    }
    // Lines pass through a queue, so the received ones are compared only after the writer is
    // removed and the thread has stopped.
    GetLogManager().RemoveWriter(&writer);
    StopLogWriterThread();
    EXPECT_EQ(writer.Lines(), (Lines{"audit-ssl|1|3|2|4|1|admin|10.0.0.7|site removed",
                                     "audit-ssl|0|2|4|6|4|||no address"}));
}

TEST(LogLineTest, FormattingFailureReachesTheEmitterUnlessItIsUnwinding) {
    struct FailingWriter : MemoryLogWriter {
        using MemoryLogWriter::MemoryLogWriter;
        std::string FormatLine(std::string_view, std::string_view) override {
            throw std::runtime_error("out of memory");
        }
    } writer{"critical"};
    StartLogWriterThread();
    GetLogManager().AddWriter(&writer);
    ASSERT_TRUE(IsLogChannelEnabled("critical"));
    // The temporary is destroyed at the end of the statement, after its text is streamed in, and
    // the formatter's exception leaves through that destructor.
    EXPECT_THROW({ LogLine("critical") << "emitted"; }, std::runtime_error);
    // The throw ends the line's scope, so its destructor runs with one more exception in flight
    // than at its start and must swallow the formatter's failure. Letting that second exception
    // out would terminate the process. The handler takes StopRequest alone, which shows that the
    // first exception is the one that arrives.
    try {
        LogLine line("critical");
        line << "emitted while a failure unwinds";
        throw StopRequest();
    } catch (const StopRequest&) {
    }
    GetLogManager().RemoveWriter(&writer);
    StopLogWriterThread();
}
