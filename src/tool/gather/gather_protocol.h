#pragma once
// The fixed parts of the gather protocol: the request options a gather sends with, the
// header sets of the directory request and of the file requests, and where a diff is
// fetched from. Pure apart from ApplyProxyInfo's reading of
// the proxy; any thread. The caller keeps the interruptor alive while the options are used.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/progress/interruptor.h"
#include "foundation/system/proxy_info.h"
#include "history/httpsettings/https_config.h"
#include "net/http/http_header_map.h"
#include "net/http/http_request_options.h"

inline constexpr std::string_view kGatherUserAgent = "MakeMirrorArchive 9.5.13.130";
// The longest connect time-out a gather's own time-out may give.
inline constexpr std::uint32_t kGatherMaximumConnectSeconds = 300;

// The options of every request of a gather. A time-out of 0 keeps the default inactivity
// and connect time-outs; above 0 it is the inactivity time-out and, up to 300 seconds,
// the connect time-out. Certificate verification stays on in every mode.
HTTPRequestOptions MakeGatherRequestOptions(const HTTPSConfig& https, Interruptor& interruptor,
                                            const ProxyInfo& proxy, std::uint32_t timeoutSeconds);

// The directory request's headers, telling the server the version the client holds.
HTTPHeaderMap MakeDirectoryHeaders(std::uint32_t clientSiteVersion);
// The headers of every non-client file and diff request.
HTTPHeaderMap MakeFileHeaders();

// "__diffsite{N}".
std::string DiffFileName(std::uint32_t fromVersion);
// The URL of a diff: its name, percent-encoded as one path segment, in place of the last
// path segment of the list's diff URL, or of the header's differential base URL when the
// list has none for the client's version; nothing when both are empty.
std::optional<std::string> ResolveDiffURL(std::string_view diffName, std::string_view listDiffURL,
                                          std::string_view diffBaseURL);
