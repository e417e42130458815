/*
 * Sends one message of each kind through the logger and checks where it lands. LogCapture gathers
 * the plain lines of "critical" and "debug", and a second writer takes "audit-ssl" and flattens
 * its fields into text that can be compared.
 */
#include "serverdb/audit/relay_server_logger.h"

#include <gtest/gtest.h>

#include "foundation/log/log_manager.h"
#include "testing/log_capture.h"

namespace {

// Keeps the fields of the categorised lines it is given.
class FieldRecorder : public LogWriter {
public:
    // Takes the audit channel alone, so the two plain messages do not reach this writer.
    bool IsChannelEnabled(std::string_view channel) override { return channel == "audit-ssl"; }
    std::string FormatLine(std::string_view, std::string_view message) override {
        return std::string(message);
    }
    std::string FormatCategorisedLine(std::string_view, const CategorisedLineFields& fields,
                                      std::string_view message) override {
        // The bars keep empty fields visible: no user and no address give "0|2||4|6|4||" before
        // the message.
        return std::to_string(fields.versionFlag) + "|" + std::to_string(fields.priority) + "|" +
               fields.user + "|" + std::to_string(fields.eventSource) + "|" +
               std::to_string(fields.eventLabel) + "|" + std::to_string(fields.eventType) + "|" +
               (fields.address ? "address" : "") + "|" + std::string(message);
    }
    void WriteLines(const std::vector<std::string>& lines) override {
        written.insert(written.end(), lines.begin(), lines.end());
    }
    std::vector<std::string> written;
};

TEST(RelayServerLoggerTest, EachKindOfMessageOnItsChannel) {
    testing_support::LogCapture log({"critical", "debug"});
    FieldRecorder audit;
    GetLogManager().AddWriter(&audit);
    RelayHTTPServerLogger logger;
    HTTPServerLogger& reporting = logger;
    reporting.LogError("bad request");
    reporting.LogDebug("accepted");
    reporting.LogAudit("login by {x}");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"critical: bad request", "debug: accepted"}));
    // The manager was given the address of a local, so the writer is taken out before that local
    // goes out of scope.
    GetLogManager().RemoveWriter(&audit);
    EXPECT_EQ(audit.written, (std::vector<std::string>{"0|2||4|6|4||login by {x}"}));
}

}  // namespace
