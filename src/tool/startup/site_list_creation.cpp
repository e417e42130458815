#include "tool/startup/site_list_creation.h"

#include "foundation/files/file_step.h"
#include "foundation/files/path_links.h"
#include "foundation/templates/message_template.h"
#include "history/sitelist/site_list_file.h"
#include "tool/options/verbose_switch.h"
#include "tool/settings/vendor_servers.h"
#include "tool/sitelist/site_sources.h"
#include "tool/startup/history_setup.h"
#include "tool/startup/network_settings.h"

std::string SiteListStepInWords(const FileLocation& siteList) {
    return "write the site list " + siteList.GetText();
}

int CreateSiteList(const ToolRun& run, const FileLocation& siteList) {
    // Without the support site's address the list would offer a placeholder server, and
    // every later run would fail on it.
    RequireEveryVendorServerSetting();
    // A list whose links lead nowhere (a loop) is refused before the history changes.
    static_cast<void>(FileTheLinksLeadTo(siteList));
    const NetworkSettings network = MakeNetworkSettings(run.options, run.toolFolder, *run.log);
    FRSiteMapHolder& holder = FRSiteMapHolder::Instance();
    AddSiteListSources(holder, run.toolFolder, network.proxy, network.https,
                       IsVerbose() ? SourceAnnouncement::On : SourceAnnouncement::Off, *run.log);
    SaveRunHistory(run, holder);
    const FileStep step(SiteListStepInWords(siteList));
    WriteSiteList(holder, siteList);
    run.log->PrintAndLog(
        FormatText(
            LiteralFormatText("List of sites is written to {filename}.").Append(siteList.GetText()))
            .view());
    run.log->PrintAndLog(
        "The flag of each site in it chooses what to gather and download: edit the flags, "
        "then run the tool with -site and this list.");
    return 0;
}
