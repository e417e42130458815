#pragma once
// Adds to the site map holder the sites a new site list offers beside the history's: the
// WebUI sites of the list on the configured WebUI site list server (its check reports
// each added and removed site), and the other sites of "OtherSites" in the tool folder
// (without that folder every other site is marked deleted). Main thread. Throws
// MissingVendorServerSetting when no list server is set, WebUISiteListUnavailable when
// the list cannot be fetched, and BadFlag for a malformed list.

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "foundation/system/proxy_info.h"
#include "history/httpsettings/https_config.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/toollog/tool_logger.h"

// The WebUI site list could not be fetched. Its text names the list, its address and the
// HTTP layer's failure, and for a server whose certificate did not verify, why: a
// certificate for another host name, or a CA to trust, which the -cacert option names.
class WebUISiteListUnavailable : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// The folder of the tool folder whose "*.emdm" mastheads name the other sites.
inline constexpr std::string_view kOtherSitesFolderName = "OtherSites";

// Whether the checks announce what they do.
enum class SourceAnnouncement { Off, On };

void AddSiteListSources(FRSiteMapHolder& holder, const FileLocation& toolFolder,
                        const ProxyInfo& proxy, const HTTPSConfig& https,
                        SourceAnnouncement announce, ToolLogger& log);
