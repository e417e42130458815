#include "history/sites/site_record.h"

SiteRecord::SiteRecord(std::string_view name, std::int32_t siteVersion,
                       std::optional<TimeInterval> lastGather, std::string_view siteFlag,
                       std::uint32_t id, bool isListed)
    : flag(siteFlag),
      version(siteVersion),
      gatherDate(lastGather),
      siteName(name),
      siteId(id),
      listed(isListed) {}

bool SiteRecord::HasContentFlag() const { return flag == "A" || flag == "D" || flag == "R"; }

bool SiteRecord::HasGatherFlag() const {
    return flag == "A" || flag == "G" || flag == "R" || flag == "Q";
}
