#pragma once
// Downloads a URL into a file through the requester, HTTPS mode and fallback included.
// The body streams into a temporary file beside the target, which replaces the target
// only at the end of a complete 200 answer. Any failure (UnexpectedHTTPResponse, the curl
// family, StopRequest, file errors) leaves the target untouched, deletes the temporary
// file and propagates. The observer overload shows the observer each body operation
// (Start, every block, Finish) before the file gets it; its exceptions fail the download
// as the file's do. Runs on the caller's thread.

#include <string_view>

#include "data/files/write_durability.h"
#include "foundation/files/file_location.h"
#include "net/http/http_header_map.h"
#include "net/http/http_request_options.h"
#include "net/requester/http_requester.h"

// durability: how the file is left once in place (a cache file must survive a crash).
void DownloadToFile(HTTPRequester& requester, std::string_view url, const FileLocation& file,
                    WriteDurability durability, const HTTPHeaderMap& headers,
                    const HTTPRequestOptions& options);
void DownloadToFile(HTTPRequester& requester, std::string_view url, const FileLocation& file,
                    WriteDurability durability, const HTTPRequestOptions& options);
void DownloadToFile(HTTPRequester& requester, std::string_view url, const FileLocation& file,
                    WriteDurability durability, const HTTPHeaderMap& headers,
                    const HTTPRequestOptions& options, DataReceiver& observer);
