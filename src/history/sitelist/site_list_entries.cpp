#include "history/sitelist/site_list_entries.h"

#include <algorithm>
#include <optional>
#include <string>

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/outside_text.h"
#include "history/sitelist/site_list_errors.h"
#include "history/sitelist/site_list_line.h"
#include "history/toollog/tool_logger.h"

void ParseSiteListLine(FRSiteMapHolder& holder, std::string_view line) {
    if (line.starts_with('#')) return;
    const std::optional<SiteListLine> pieces = SplitSiteListLine(line);
    if (!pieces) {
        LogError(FormatText(LiteralFormatText("Site List file contains line of invalid format: "
                                              "{line}.")
                                .Append(QuoteOutsideText(line)))
                     .view());
        return;
    }
    ApplySiteListEntry(holder, pieces->url, pieces->name, pieces->flag);
}

void ApplySiteListEntry(FRSiteMapHolder& holder, std::string_view url, std::string_view name,
                        std::string_view flag) {
    const auto found = holder.GetSites().find(std::string(url));
    // The list is the user's file: its texts are quoted, not echoed whole.
    const std::string quotedName = QuoteOutsideText(name);
    if (found == holder.GetSites().end()) {
        const auto message = FormatText(LiteralFormatText("Invalid site[{name} : {url}] specified.")
                                            .Append(quotedName)
                                            .Append(QuoteOutsideText(url)));
        LogError(message.view());
        throw BadSite(UTF8Message{message.view()});
    }
    if (IsLogChannelEnabled("debug"))
        LogLine("debug") << "Site: " << quotedName << " Flag=" << QuoteOutsideText(flag);
    SiteRecord& site = found->second;
    if (flag == "R" || flag == "Q") {
        site.forceGather = true;
        site.flag = flag == "R" ? "A" : "G";
    } else if (flag == "D") {
        if (site.version == 0) {
            if (IsLogChannelEnabled("critical")) {
                LogLine("critical") << "Flag D (Download only) is specified for site ["
                                    << quotedName << "], but the site has not been gathered yet.";
            }
            throw BadFlag(UTF8Message{
                FormatText(LiteralFormatText("The site [{name}] has flag D for download only, "
                                             "but not gathered yet.")
                               .Append(quotedName))
                    .view()});
        }
        site.flag = flag;
    } else if (flag == "A" || flag == "G" || flag == "N") {
        site.flag = flag;
    } else {
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "Unknown flag: " << QuoteOutsideText(flag)
                                << " specified in the site list.";
        }
        throw BadFlag(UTF8Message{
            FormatText(LiteralFormatText("Unknown flag: {flag} specified for the site [{name}].")
                           .Append(QuoteOutsideText(flag))
                           .Append(quotedName))
                .view()});
    }
    site.listed = true;
}

bool HasSitesToGather(const FRSiteMapHolder& holder) {
    return holder.IsInitialised() && std::ranges::any_of(holder.GetSites(), [](const auto& entry) {
               return entry.second.HasGatherFlag();
           });
}
