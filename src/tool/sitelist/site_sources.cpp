#include "tool/sitelist/site_sources.h"

#include <filesystem>
#include <system_error>

#include "crypto/masthead/masthead_cache.h"
#include "history/othersites/other_sites.h"
#include "history/webui/webui_list_download.h"
#include "history/webui/webui_sites.h"
#include "tool/settings/vendor_servers.h"

void AddSiteListSources(FRSiteMapHolder& holder, const FileLocation& toolFolder,
                        const ProxyInfo& proxy, const HTTPSConfig& https,
                        SourceAnnouncement announce, ToolLogger& log) {
    const bool announcing = announce == SourceAnnouncement::On;
    const std::string listAddress = MakeWebUISiteListAddress(RequireWebUISiteListServer());
    const WebUIVerbose verbose = announcing ? WebUIVerbose::On : WebUIVerbose::Off;
    const WebUISiteList list = LoadWebUISiteList(listAddress, &proxy, https, verbose);
    WebUICheck check;
    check.announce = announcing ? WebUIAnnounce::On : WebUIAnnounce::Off;
    ApplyWebUISiteList(holder, list, check, log);

    const FileLocation otherSites(toolFolder, kOtherSitesFolderName);
    std::error_code unreadable;
    if (std::filesystem::is_directory(otherSites.GetText(), unreadable)) {
        static_cast<void>(ScanOtherSites(
            holder, otherSites, announcing ? OtherSitesAnnounce::On : OtherSitesAnnounce::Off,
            MastheadCacheInstance(), log));
    } else {
        MarkOtherSitesDeleted(holder);
    }
}
