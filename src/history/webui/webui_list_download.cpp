/*
 * Downloads the WebUI site list over HTTP and turns it into a WebUISiteList. LoadWebUISiteList
 * creates a temporary file, lets RequestWebUISiteList fill it and then parses it from there. The
 * address comes from the caller, who can build it with MakeWebUISiteListAddress.
 */
#include "history/webui/webui_list_download.h"

#include "data/directories/temporary_file.h"
#include "data/text/url_texts.h"
#include "foundation/log/log_line.h"
#include "history/httpsettings/owned_sender_http_requester.h"
#include "net/http/http_header_map.h"
#include "net/http/http_request_options.h"
#include "net/requester/download_to_file.h"
#include "net/requester/proxy_settings.h"

std::string MakeWebUISiteListAddress(std::string_view server) {
    return ResolveURLReference(kWebUISiteListPath, server);
}

void RequestWebUISiteList(const FileLocation& target, std::string_view listAddress,
                          const ProxyInfo* proxy, const HTTPSConfig& https, WebUIVerbose verbose) {
    HTTPRequestOptions options;
    options.userAgent = kWebUISiteListUserAgent;
    if (proxy != nullptr) ApplyProxyInfo(options, *proxy);
    options.httpsMode = https.mode;
    const bool usesHTTPS = https.mode == HTTPSMode::Always || https.mode == HTTPSMode::Preferred;
    // With an empty CA file the option keeps its default.
    if (usesHTTPS && !https.caFile.IsEmpty()) SetCAFile(options, https.caFile);
    OwnedSenderHTTPRequester requester(options);
    HTTPHeaderMap headers;
    headers.Add("Pragma", "no-cache");
    headers.Add("Cache-Control", "no-cache");
    if (verbose == WebUIVerbose::On && IsLogChannelEnabled("debug"))
        LogLine("debug") << "Requesting WebUI site list...";
    // Read into memory at once and deleted with its temporary file.
    DownloadToFile(requester, listAddress, target, WriteDurability::WorkingFile, headers,
                   requester.GetOptions());
}

WebUISiteList LoadWebUISiteList(std::string_view listAddress, const ProxyInfo* proxy,
                                const HTTPSConfig& https, WebUIVerbose verbose) {
    // Must outlive both the download and the parsing, which use its path; leaving by an exception
    // ends its life too.
    const SharedTemporaryFile listFile;
    if (IsLogChannelEnabled("debug")) LogLine("debug") << "Retrieving WebUI Sites list...";
    RequestWebUISiteList(listFile.GetLocation(), listAddress, proxy, https, verbose);
    if (IsLogChannelEnabled("debug")) LogLine("debug") << "WebUI Sites list retrieved. Parsing...";
    WebUISiteList list = ReadWebUISiteList(listFile.GetLocation(), verbose);
    if (IsLogChannelEnabled("debug")) LogLine("debug") << "WebUI Sites list parsed.";
    return list;
}
