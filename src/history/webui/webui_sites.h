#pragma once
// Bringing the site map holder's WebUI sites in line with the WebUI site list: "WebUI
// Common" always, every site of the list (common section first, then the sections in name
// order) added with flag N as a WebUI site, the extra fixed sites when asked for, and the
// WebUI sites the list no longer names marked deleted (the next save removes their rows).
// The fixed sites lie on the support site's server. Messages go to the tool log. Main
// thread; the holder's own exceptions pass through.

#include <cstdint>
#include <string>
#include <string_view>

#include "history/sites/fr_site_map_holder.h"
#include "history/toollog/tool_logger.h"
#include "history/webui/webui_site_list.h"

inline constexpr std::string_view kWebUICommonSiteName = "WebUI Common";
inline constexpr std::string_view kWebUIPatchSiteName = "WebUI Patch";
inline constexpr std::string_view kWebUIPatchSitePath = "/cgi-bin/cvgather/webui-patch";
inline constexpr std::string_view kWebUISoftwareDistributionSiteName =
    "WebUI Software Distribution";
inline constexpr std::string_view kWebUISoftwareDistributionSitePath =
    "/cgi-bin/cvgather/webui-swdist";

// Quiet: no line per added site, and the total only when announcing.
enum class WebUIReporting { Normal, Quiet };
enum class ExtraWebUISites { Leave, Add };
// Announce: the opening and closing lines of the check.
enum class WebUIAnnounce { Off, On };

struct WebUICheck {
    WebUIReporting reporting = WebUIReporting::Normal;
    ExtraWebUISites extraSites = ExtraWebUISites::Leave;
    WebUIAnnounce announce = WebUIAnnounce::Off;
};

// addedCount 0 and every site's listed mark cleared.
void ClearListedMarks(FRSiteMapHolder& holder);

// The check against a list already read (LoadWebUISiteList fetches one).
void ApplyWebUISiteList(FRSiteMapHolder& holder, const WebUISiteList& list, const WebUICheck& check,
                        ToolLogger& log);

// "WebUI Patch" and "WebUI Software Distribution", added when missing and marked listed.
void AddExtraWebUISites(FRSiteMapHolder& holder);

// Marks every WebUI site without the listed mark deleted, reporting each; their count.
[[nodiscard]] std::int32_t RemoveUnlistedWebUISites(FRSiteMapHolder& holder, ToolLogger& log);
