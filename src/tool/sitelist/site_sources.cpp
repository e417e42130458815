/*
 * Feeds the site map holder from two sources in turn: the WebUI site list fetched from the
 * configured server, then the folder of other sites in the tool folder. The list is fetched before
 * the holder is handed to anything, so an unset server or a failed fetch leaves the holder as it
 * was. One announce choice is translated into the switch that each source takes.
 */
#include "tool/sitelist/site_sources.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "crypto/masthead/masthead_cache.h"
#include "foundation/templates/message_template.h"
#include "history/othersites/other_sites.h"
#include "history/webui/webui_list_download.h"
#include "history/webui/webui_sites.h"
#include "net/curl/curl_error.h"
#include "net/http/unexpected_http_response.h"
#include "net/requester/server_verification.h"
#include "tool/settings/vendor_servers.h"

namespace {

// The list of the first site list comes from a server the user may not have told the tool
// to trust yet: a bare "HTTP Error 60" says neither what was fetched nor what to do.
WebUISiteList LoadWebUISiteListOrSayWhy(std::string_view listAddress, const ProxyInfo& proxy,
                                        const HTTPSConfig& https, WebUIVerbose verbose) {
    // Filled in the handlers and used after them, so that both kinds of failure share one message;
    // other exceptions pass through unchanged.
    std::string failure;
    std::optional<std::string> unverified;
    try {
        return LoadWebUISiteList(listAddress, &proxy, https, verbose);
    } catch (const curl::Error& error) {
        failure = error.GetMessageText();
        // Only a curl failure can bring a verification text; without one the message ends at the
        // error itself.
        unverified = DescribeServerVerificationFailure(error, listAddress);
    } catch (const UnexpectedHTTPResponse& error) {
        failure = error.GetMessageText();
    }
    std::string message(FormatText(LiteralFormatText("The WebUI site list could not be fetched "
                                                     "from {url}: {error}")
                                       .Append(listAddress)
                                       .Append(failure))
                            .view());
    if (unverified) message.append(". ").append(*unverified);
    throw WebUISiteListUnavailable(UTF8Message{message});
}

}  // namespace

void AddSiteListSources(FRSiteMapHolder& holder, const FileLocation& toolFolder,
                        const ProxyInfo& proxy, const HTTPSConfig& https,
                        SourceAnnouncement announce, ToolLogger& log) {
    const bool announcing = announce == SourceAnnouncement::On;
    const std::string listAddress = MakeWebUISiteListAddress(RequireWebUISiteListServer());
    const WebUIVerbose verbose = announcing ? WebUIVerbose::On : WebUIVerbose::Off;
    const WebUISiteList list = LoadWebUISiteListOrSayWhy(listAddress, proxy, https, verbose);
    WebUICheck check;
    check.announce = announcing ? WebUIAnnounce::On : WebUIAnnounce::Off;
    ApplyWebUISiteList(holder, list, check, log);

    const FileLocation otherSites(toolFolder, kOtherSitesFolderName);
    std::error_code unreadable;
    // The error_code form reports a failed look as false instead of throwing. A folder that cannot
    // be examined therefore takes the same branch as an absent one or a plain file.
    if (std::filesystem::is_directory(otherSites.GetText(), unreadable)) {
        static_cast<void>(ScanOtherSites(
            holder, otherSites, announcing ? OtherSitesAnnounce::On : OtherSitesAnnounce::Off,
            MastheadCacheInstance(), log));
    } else {
        MarkOtherSitesDeleted(holder);
    }
}
