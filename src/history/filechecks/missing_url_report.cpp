/*
 * Reports one missing record in two places, a critical log line and an error in the tool log, each
 * with the Mendule's title, the hash and the size.
 */
#include "history/filechecks/missing_url_report.h"

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"

void ReportMissingUrl(std::string_view menduleTitle, std::string_view hash, std::string_view size,
                      DownloadKind kind, ToolLogger& log) {
    // Spares building the line when the channel is off; the error below goes out either way.
    if (IsLogChannelEnabled("critical")) {
        LogLine("critical") << "Mendule " << menduleTitle
                            << (kind == DownloadKind::Manual ? " has link to manual file (hash: "
                                                             : " has link to file (hash: ")
                            << hash << " size: " << size << ") but not found in URL table.";
    }
    // The values fill the placeholders in the order they are appended. The text is the same for
    // both kinds, so only the critical line tells a manual file.
    log.LogError(FormatText(LiteralFormatText("Mendule {name} has file with hash={hash} and "
                                              "size={size} but URL information not found.")
                                .Append(menduleTitle)
                                .Append(hash)
                                .Append(size))
                     .view());
}
