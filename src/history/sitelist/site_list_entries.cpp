/*
 * Applies single lines of a site list to the sites in a holder. ParseSiteListLine drops comments,
 * splits the line and hands the pieces to ApplySiteListEntry, which finds the site through
 * FindListedSite and stores the flag. The way the site was found travels back as a ListedAddress,
 * from which ParseSiteListLine decides whether the list needs a replacement line. A malformed line
 * is logged and skipped, while an unknown site or an unusable flag throws.
 */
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

namespace {

// The pointer leads into the holder's own map, so changes through it change the stored site. It is
// null when no site matched, and the address then means nothing.
struct ListedSite {
    SiteRecord* site = nullptr;
    ListedAddress address = ListedAddress::Current;
};

// The site at the URL; else the support site when the line carries its name, as the line
// written for it before its address setting changed does; else none.
ListedSite FindListedSite(FRSiteMapHolder& holder, std::string_view url, std::string_view name) {
    // The URL is tried first, so a line with the support site's name at another known site's URL
    // applies to that other site. The name is compared exactly: "cvn support" does not match "CVN
    // Support".
    SiteRecordMap& sites = holder.GetSites();
    if (const auto found = sites.find(std::string(url)); found != sites.end()) {
        return {&found->second, ListedAddress::Current};
    }
    const auto support = sites.find(holder.GetSupportSiteURL());
    if (support != sites.end() && support->second.siteName == name) {
        return {&support->second, ListedAddress::FormerSupportSiteAddress};
    }
    return {};
}

}  // namespace

std::optional<std::string> ParseSiteListLine(FRSiteMapHolder& holder, std::string_view line) {
    // Has to come before the split: "#A::Site::URL" has three pieces and would otherwise be
    // applied with the unknown flag "#A". A blank in front of the # makes the line an ordinary
    // one.
    if (line.starts_with('#')) return std::nullopt;
    const std::optional<SiteListLine> pieces = SplitSiteListLine(line);
    if (!pieces) {
        LogError(FormatText(LiteralFormatText("Site List file contains line of invalid format: "
                                              "{line}.")
                                .Append(QuoteOutsideText(line)))
                     .view());
        return std::nullopt;
    }
    if (ApplySiteListEntry(holder, pieces->url, pieces->name, pieces->flag) ==
        ListedAddress::Current) {
        return std::nullopt;
    }
    // Uses the flag from the line, not the stored one, so an "R" stays "R" in the list although
    // the site now holds "A".
    return FormatSiteListLine(pieces->flag, pieces->name, holder.GetSupportSiteURL());
}

ListedAddress ApplySiteListEntry(FRSiteMapHolder& holder, std::string_view url,
                                 std::string_view name, std::string_view flag) {
    const ListedSite listed = FindListedSite(holder, url, name);
    // The list is the user's file: its texts are quoted, not echoed whole.
    const std::string quotedName = QuoteOutsideText(name);
    if (listed.site == nullptr) {
        const auto message = FormatText(LiteralFormatText("Invalid site[{name} : {url}] specified.")
                                            .Append(quotedName)
                                            .Append(QuoteOutsideText(url)));
        // Reported once, by whoever ends the run with it.
        throw BadSite(UTF8Message{message.view()});
    }
    if (IsLogChannelEnabled("debug"))
        LogLine("debug") << "Site: " << quotedName << " Flag=" << QuoteOutsideText(flag);
    SiteRecord& site = *listed.site;
    // The forcing flags are stored as their plain forms, "R" as "A" and "Q" as "G"; what sets them
    // apart afterwards is forceGather.
    if (flag == "R" || flag == "Q") {
        site.forceGather = true;
        site.flag = flag == "R" ? "A" : "G";
    } else if (flag == "D") {
        // Version 0 marks a site that was never gathered, so there is nothing known to download
        // yet. The throw comes before the flag is stored and leaves the site as it was.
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
    // Reached for accepted flags alone, since each refusal above throws; a refused line therefore
    // does not mark its site as listed.
    site.listed = true;
    return listed.address;
}

// A holder that was not initialised answers false without a look at its sites.
bool HasSitesToGather(const FRSiteMapHolder& holder) {
    return holder.IsInitialised() && std::ranges::any_of(holder.GetSites(), [](const auto& entry) {
               return entry.second.HasGatherFlag();
           });
}
