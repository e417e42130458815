#include "tool/startup/cache_roads.h"

#include "history/sites/fr_site_map_holder.h"
#include "tool/downloadops/status_operation.h"
#include "tool/options/verbose_switch.h"

int StatusRoad(const ToolRun& run) {
    ReportStatus(IsVerbose() ? Verbosity::Verbose : Verbosity::Quiet, FRSiteMapHolder::Instance(),
                 FRUrlMapManager::Instance(), *run.log);
    return 0;
}
