/*
 * Sends each text to the log channel of its kind. Errors and debug texts share one plain path,
 * while audit texts carry a fixed set of fields. On both paths the channel is asked first, and a
 * line object is built only if it is enabled.
 */
#include "serverdb/audit/relay_server_logger.h"

#include "foundation/log/log_line.h"

namespace {

// Codes outside the audit vocabulary, which the log writer writes as empty fields.
constexpr int kNoSource = 4;
constexpr int kNoObjectType = 6;
constexpr int kNoOperation = 4;
// Unlike the codes above, a real value: it goes out as the audit line's priority.
constexpr int kLevelInfo = 2;

void WritePlain(std::string_view channel, std::string_view text) {
    if (!IsLogChannelEnabled(channel)) return;
    LogLine line(channel);
    WriteSpanToStream(line, text);
}

}  // namespace

void RelayHTTPServerLogger::LogError(std::string_view text) { WritePlain("critical", text); }

void RelayHTTPServerLogger::LogDebug(std::string_view text) { WritePlain("debug", text); }

void RelayHTTPServerLogger::LogAudit(std::string_view text) {
    if (!IsLogChannelEnabled("audit-ssl")) return;
    LogLine line("audit-ssl", CategorisedLineFields{.versionFlag = 0,
                                                    .priority = kLevelInfo,
                                                    .user = {},
                                                    .eventSource = kNoSource,
                                                    .eventLabel = kNoObjectType,
                                                    .eventType = kNoOperation,
                                                    .address = std::nullopt});
    // The text is written as it stands, so braces in it are not placeholders: "login by {x}" comes
    // out unchanged.
    WriteSpanToStream(line, text);
}
