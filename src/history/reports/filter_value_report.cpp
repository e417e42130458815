#include "history/reports/filter_value_report.h"

#include "data/directories/file_operations.h"
#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "history/filters/site_filter_values.h"

void PrintFilterValues(const FRSiteMapHolder& holder, const FileLocation& file) {
    DeleteIfExists(file);
    WindowsPlatform::FileWritingPath output(file,
                                            WindowsPlatform::FileWritingPath::Mode::CreateAlways);
    FileWriter writer(output, 0);
    for (const auto& [url, site] : holder.GetSites()) {
        if (site.flag != "N" && site.version > 0) {
            WriteSiteFilterValues(site.filterValues, writer, site.siteName);
        }
    }
}
