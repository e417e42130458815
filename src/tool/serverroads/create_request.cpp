/*
 * Writes a request for the sites recorded in the server database into a folder that also receives
 * the tool's files. CreateRequest fetches both kinds of site, CollectRequestSiteVersions reduces
 * them to versions keyed by URL, and the document is written from that result.
 */
#include "tool/serverroads/create_request.h"

#include "data/directories/file_replacing_data_sink.h"
#include "serverdb/checks/server_database_connect.h"
#include "tool/request/request_document.h"
#include "tool/serverroads/tool_files_copy.h"

RequestSiteVersions CollectRequestSiteVersions(const SiteMap& sites,
                                               const std::vector<WebUISite>& webUI) {
    RequestSiteVersions versions;
    for (const auto& [key, site] : sites) {
        if (site.type != SiteType::External) continue;
        // Of two External sites with the same URL, the one later in the map's order sets the
        // version.
        versions.sites[site.gatherURL] = static_cast<std::uint32_t>(site.version);
    }
    for (const WebUISite& site : webUI) {
        versions.webUISites[site.url] = static_cast<std::uint32_t>(site.version);
    }
    return versions;
}

void CreateRequest(const FileLocation& folder, ProgressReceiver& progress,
                   Interruptor& interruptor) {
    ProgressCompletionGuard completion(progress);
    const std::unique_ptr<ServerDatabase> database =
        ConnectToServerDatabase(ReadServerDatabaseSettings());
    interruptor.CheckInterrupt();

    SiteMap sites;
    FetchSites(*database, sites, 0);
    const RequestSiteVersions versions =
        CollectRequestSiteVersions(sites, FetchWebUISites(*database));
    interruptor.CheckInterrupt();

    // The copy set first: the request replaces the older one last, so that a failure of
    // the copy leaves the older request as it was.
    CopyToolFiles(folder);
    // The last check: a stop requested after it no longer keeps the request from being written.
    interruptor.CheckInterrupt();

    FileReplacingDataSink request;
    request.SetTarget(FileLocation(folder, kRequestFileName), folder,
                      WriteDurability::SurvivesCrash);
    WriteRequestText(request, versions);
    completion.Complete();
}
