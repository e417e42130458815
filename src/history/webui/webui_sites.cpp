/*
 * Brings the holder's WebUI sites in line with a list by marking and sweeping: the listed marks
 * are cleared, the wanted sites are added or found and marked, and the WebUI sites still unmarked
 * are flagged deleted. The steps are tied together by the marks on the holder's records, so they
 * must run in that order. The count of added sites is kept in the holder as well and gives the
 * closing total.
 */
#include "history/webui/webui_sites.h"

#include "data/text/url_texts.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"

namespace {

constexpr std::string_view kNewSiteFlag = "N";

// Adds the site as a WebUI site when missing and marks it listed; whether it was added.
[[nodiscard]] bool AddListedWebUISite(FRSiteMapHolder& holder, const std::string& url,
                                      std::string_view name) {
    const bool added = holder.AddSite(url, name, kNewSiteFlag, SiteKind::WebUI);
    // Set for a site already held as well, since RemoveUnlistedWebUISites flags an unmarked WebUI
    // site as deleted.
    holder.GetSites()[url].listed = true;
    return added;
}

// The value takes the place of the braces: "WebUI Site [{name}] added." with Beta gives "WebUI
// Site [Beta] added."
void Report(std::string_view messageTemplate, std::string_view value, ToolLogger& log) {
    log.PrintAndLog(FormatText(LiteralFormatText(messageTemplate).Append(value)).view());
}

void AddListedSites(FRSiteMapHolder& holder, const WebUISiteNames& sites, WebUIReporting reporting,
                    ToolLogger& log) {
    for (const auto& [url, name] : sites) {
        if (IsLogChannelEnabled("debug")) LogLine("debug") << "Adding: " << name;
        // A site already held is marked but neither counted nor announced, which keeps a second
        // run with the same list silent.
        if (!AddListedWebUISite(holder, url, name)) continue;
        holder.CountAddedSite();
        holder.MarkModified();
        if (reporting == WebUIReporting::Normal) {
            Report("WebUI Site [{name}] added.", name, log);
        }
    }
}

}  // namespace

void ClearListedMarks(FRSiteMapHolder& holder) {
    holder.ClearAddedCount();
    for (auto& [url, site] : holder.GetSites()) site.listed = false;
}

void ApplyWebUISiteList(FRSiteMapHolder& holder, const WebUISiteList& list, const WebUICheck& check,
                        ToolLogger& log) {
    const bool announce = check.announce == WebUIAnnounce::On;
    if (announce) log.PrintAndLog("Checking WebUI Sites from sites list...");
    // Must come before the first site is marked: marks left from an earlier run would keep sites
    // that have since left the list.
    ClearListedMarks(holder);
    // Counted but not announced by name, so a list with the one new site Beta gives a total of 2
    // on a new holder.
    if (AddListedWebUISite(holder, holder.GetWebUICommonSiteURL(), kWebUICommonSiteName)) {
        holder.CountAddedSite();
    }
    AddListedSites(holder, list.CommonSites(), check.reporting, log);
    for (const auto& [section, sites] : list.Sections()) {
        AddListedSites(holder, sites, check.reporting, log);
    }
    // Must come before the removal, which the marks set here let the extra sites survive.
    if (check.extraSites == ExtraWebUISites::Add) AddExtraWebUISites(holder);
    if (const std::int32_t added = holder.GetAddedCount(); added > 0) {
        if (check.reporting == WebUIReporting::Normal) {
            Report("{sites} WebUI sites added.", std::to_string(added), log);
        } else if (announce) {
            Report("{sites} WebUI sites.", std::to_string(added), log);
        }
    }
    static_cast<void>(RemoveUnlistedWebUISites(holder, log));
    if (announce) log.PrintAndLog("WebUI Sites checked.");
}

void AddExtraWebUISites(FRSiteMapHolder& holder) {
    const std::string& server = holder.GetSupportSiteURL();
    // Neither counted nor announced.
    static_cast<void>(AddListedWebUISite(holder, ResolveURLReference(kWebUIPatchSitePath, server),
                                         kWebUIPatchSiteName));
    static_cast<void>(
        AddListedWebUISite(holder, ResolveURLReference(kWebUISoftwareDistributionSitePath, server),
                           kWebUISoftwareDistributionSiteName));
}

std::int32_t RemoveUnlistedWebUISites(FRSiteMapHolder& holder, ToolLogger& log) {
    std::int32_t removed = 0;
    for (auto& [url, site] : holder.GetSites()) {
        // The first test spares sites of other kinds, whose marks were cleared too.
        if (!site.webUISite || site.listed) continue;
        site.deleted = true;
        Report("WebUI Site [{name}] removed.", site.siteName, log);
        ++removed;
    }
    return removed;
}
