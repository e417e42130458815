#include "history/reports/filter_value_report.h"

#include <cstdint>

#include "data/directories/file_replacing_data_sink.h"
#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "history/filters/site_filter_values.h"

namespace {

// The temporary file is made beside the list: a failure to make it (its folder missing,
// say) is the file layer's error on the list, as opening the list itself would raise.
void StartBeside(FileReplacingDataSink& sink, const FileLocation& file) {
    try {
        sink.Start();
    } catch (const Windows::Error& error) {
        const auto code = static_cast<std::uint32_t>(error.GetErrorCode());
        ThrowFileIOError(file, code, FailedFileCall::Open);
        throw FileIOError(file, code);
    }
}

}  // namespace

void PrintFilterValues(const FRSiteMapHolder& holder, const FileLocation& file) {
    FileReplacingDataSink sink;
    sink.SetTarget(file, file);
    StartBeside(sink, file);
    for (const auto& [url, site] : holder.GetSites()) {
        if (site.flag != "N" && site.version > 0) {
            WriteSiteFilterValues(site.filterValues, sink, site.siteName);
        }
    }
    sink.Finish();
}
