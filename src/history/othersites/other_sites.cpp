/*
 * Brings the holder's other sites in line with a folder by mark and sweep. A scan clears the
 * listed mark of the other sites, sets it again for each masthead that is accepted, then flags as
 * deleted those left unmarked. The gather address is the map key throughout, and no record is
 * erased here, only flagged.
 */
#include "history/othersites/other_sites.h"

#include <string>

#include "crypto/masthead/masthead_signature_policy.h"
#include "data/directories/file_loop.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/errors/describe_exception.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"

namespace {

// Other sites are signed as an enterprise site's or the deployment's action site's.
constexpr std::int32_t kOtherSiteMastheadFlags = kEnterpriseSiteMasthead | kActionSiteMastheadFlags;
constexpr std::string_view kNewSiteFlag = "N";

// For templates with a single placeholder, whatever its name.
void Report(std::string_view messageTemplate, std::string_view value, ToolLogger& log) {
    log.PrintAndLog(FormatText(LiteralFormatText(messageTemplate).Append(value)).view());
}

// Adds the masthead's site when the holder does not know its address, and marks it listed.
void ListOtherSite(FRSiteMapHolder& holder, const Masthead& masthead, ToolLogger& log) {
    const std::string url(masthead.fields.gatherURL.View());
    const std::string_view name = masthead.fields.siteName.View();
    if (IsLogChannelEnabled("debug"))
        LogLine("debug") << "OtherSite URL=" << url << ", name=" << name;
    SiteRecordMap& sites = holder.GetSites();
    // A site already known under this address keeps its name and kind. If it is not an other site,
    // the sweep will never delete it.
    if (sites.find(url) == sites.end()) {
        static_cast<void>(holder.AddSite(url, name, kNewSiteFlag, SiteKind::Plain));
        // AddSite was told SiteKind::Plain, so the mark is set here; without it later scans would
        // pass the site over when sweeping.
        sites[url].otherSite = true;
        holder.MarkModified();
        Report("Other site [{name}] added.", name, log);
    }
    // Needed for known sites too, or the sweep would delete an other site whose masthead is still
    // present.
    sites[url].listed = true;
}

}  // namespace

std::int32_t ScanOtherSites(FRSiteMapHolder& holder, const FileLocation& folder,
                            OtherSitesAnnounce announce, MastheadCache& mastheads,
                            ToolLogger& log) {
    const bool announcing = announce == OtherSitesAnnounce::On;
    if (announcing) Report("Scanning folder {folder} for other sites.", folder.GetText(), log);
    // Must come before the file loop, or marks from an earlier scan would hide sites whose file is
    // gone.
    for (auto& [url, site] : holder.GetSites()) {
        if (site.otherSite) site.listed = false;
    }
    std::int32_t count = 0;
    for (FileLoop loop(folder, kOtherSiteFilePattern); loop.More(); loop.Next()) {
        const FileLocation& file = loop.GetItem().GetLocation();
        Masthead masthead;
        // One bad file does not end the scan. Exceptions of other types do, before the sweep has
        // flagged anything.
        try {
            masthead = mastheads.Get(file, kOtherSiteMastheadFlags);
        } catch (const DebuggableException&) {
            log.LogError(FormatText(LiteralFormatText("The masthead {file} of an other site was "
                                                      "not accepted: {reason}")
                                        .Append(file.GetText())
                                        .Append(DescribeCurrentException()))
                             .view());
            continue;
        }
        ListOtherSite(holder, masthead, log);
        ++count;
    }
    for (auto& [url, site] : holder.GetSites()) {
        if (!site.otherSite || site.listed) continue;
        site.deleted = true;
        Report("Other site [{name}] removed.", site.siteName, log);
    }
    if (announcing) {
        if (count == 1) {
            log.PrintAndLog("1 other site.");
        } else {
            Report("{cnt} other sites.", std::to_string(count), log);
        }
    }
    return count;
}

void MarkOtherSitesDeleted(FRSiteMapHolder& holder) {
    if (IsLogChannelEnabled("debug")) LogLine("debug") << "Marking other sites deleted.";
    for (auto& [url, site] : holder.GetSites()) {
        if (site.otherSite) site.deleted = true;
    }
    // Called even when the holder has no other site.
    holder.MarkModified();
}
