#pragma once
// The two downloads into the cache folder of -cache (created with its parents when
// missing): the payload files of the filtered Mendules of the content sites
// (DownloadSiteFiles), or the files a user selected in a file list (DownloadFileList).
// Each re-indexes the cache unless told not to, refuses with NotEnoughSpace a download
// the free space cannot hold, and runs the download loop; the cache index is saved when
// it ends. When any file failed, DownloadCompletedWithFailures follows the loop's
// summary; the URL map then holds the files that did download. Main thread; the name
// errors of -cache, the file list's, the cache database's and the download loop's
// failures leave as they are.

#include <cstdint>
#include <string>

#include "data/files/file_attributes.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "history/httpsettings/https_config.h"
#include "history/httpsettings/server_proxy_info.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"
#include "tool/downloadops/space_rule.h"

// "The download operation completed, but it was not possible to download one or more
// files.": the files that failed were reported one by one, then counted in the summary.
class DownloadCompletedWithFailures : public ExceptionPL {
public:
    DownloadCompletedWithFailures();
};

// -noverify: the servers of https URLs are not verified.
enum class ServerVerification { Verify, Skip };
// -skipcachecheck: the cache is not re-indexed before the download.
enum class CacheCheck { Run, Skip };

struct DownloadOperationSettings {
    FileLocation toolFolder;
    std::string cacheValue;
    HTTPSConfig https;
    std::int32_t simultaneousDownloads = 2;
    std::uint32_t timeoutSeconds = 0;
    ServerVerification verification = ServerVerification::Verify;
    CacheCheck cacheCheck = CacheCheck::Run;
    Verbosity verbose = Verbosity::Quiet;
    Verbosity debug = Verbosity::Quiet;
    FreeSpaceQuery freeSpace = &GetFreeDiskSpace;
};

void DownloadSiteFiles(const DownloadOperationSettings& settings, const ServerProxyInfo& proxy,
                       FRSiteMapHolder& holder, FRUrlMapManager& urls, ToolLogger& log);
// Invalid lines of the list are reported as errors and skipped.
void DownloadFileList(const FileLocation& fileList, const DownloadOperationSettings& settings,
                      const ServerProxyInfo& proxy, FRUrlMapManager& urls, ToolLogger& log);
