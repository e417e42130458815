/*
 * Streams the chosen sites through one sink that is started before any site is looked at, so a
 * holder with no qualifying site still produces a file, an empty one.
 */
#include "history/reports/filter_value_report.h"

#include "data/directories/file_replacing_data_sink.h"
#include "history/filters/site_filter_values.h"

void PrintFilterValues(const FRSiteMapHolder& holder, const FileLocation& file) {
    FileReplacingDataSink sink;
    sink.SetTarget(file, file, WriteDurability::SurvivesCrash);
    sink.Start();
    for (const auto& [url, site] : holder.GetSites()) {
        if (site.flag != "N" && site.version > 0) {
            WriteSiteFilterValues(site.filterValues, sink, site.siteName);
        }
    }
    sink.Finish();
}
