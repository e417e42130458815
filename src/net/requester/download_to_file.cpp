/*
 * Streams the body of a GET through a chain of receivers into a file. The response receiver passes
 * the body to a tee, which serves the observer and, through the coalescing receiver, the file
 * sink. The shorter overloads supply empty headers or an observer that ignores its input and end
 * in the full one.
 */
#include "net/requester/download_to_file.h"

#include "data/directories/file_operations.h"
#include "data/directories/file_replacing_data_sink.h"
#include "data/pipeline/data_tee.h"
#include "data/readers/data_readers.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "net/http/http_pumps.h"
#include "net/requester/block_coalescing_receiver.h"
#include "net/requester/https_fallback.h"

void DownloadToFile(HTTPRequester& requester, std::string_view url, const FileLocation& file,
                    WriteDurability durability, const HTTPHeaderMap& headers,
                    const HTTPRequestOptions& options, DataReceiver& observer) {
    FileReplacingDataSink sink;
    sink.SetTarget(file, file, durability);
    // Large writes whatever blocks a requester delivers; the pumped body's blocks pass
    // through as they are.
    BlockCoalescingReceiver blocks(sink, kResponseBlockSize);
    // The observer stands first, so when it throws on a block the sink has not received that
    // block.
    DataTee<2> observed(observer, blocks);
    HTTP200ResponseReceiver response(observed);
    // The exchange only points to the receiver, headers and options, so these must live until the
    // request returns.
    HTTPExchange exchange{.method = "GET",
                          .url = std::string(url),
                          .response = &response,
                          .body = &GetEmptyDataReader(),
                          .bodyLength = 0,
                          .headers = &headers,
                          .options = &options};
    try {
        RequestWithHTTPSFallback(requester, exchange);
    } catch (...) {
        // A replacement that failed at the very end leaves its complete temporary file.
        if (!sink.GetTemporaryLocation().IsEmpty()) DeleteQuietly(sink.GetTemporaryLocation());
        // Rethrown as it came, so callers can still catch the original type.
        throw;
    }
}

void DownloadToFile(HTTPRequester& requester, std::string_view url, const FileLocation& file,
                    WriteDurability durability, const HTTPHeaderMap& headers,
                    const HTTPRequestOptions& options) {
    IgnoreDataReceiver nothing;
    DownloadToFile(requester, url, file, durability, headers, options, nothing);
}

void DownloadToFile(HTTPRequester& requester, std::string_view url, const FileLocation& file,
                    WriteDurability durability, const HTTPRequestOptions& options) {
    // The temporary header map lives until this call returns, which is as long as the exchange
    // points to it.
    DownloadToFile(requester, url, file, durability, HTTPHeaderMap(), options);
}
