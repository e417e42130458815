/*
 * Keeps the map of known sites and hands out their numbers. Construction and a later reset both go
 * through AddSupportSite, which takes number 1 when the counter stands at 0. AddSite leaves a
 * known record in place, whereas AddOrUpdateSite overwrites it but for its number. The support
 * address of the process-wide holder is read once, when Instance first runs, so it has to be
 * configured before that.
 */
#include "history/sites/fr_site_map_holder.h"

#include <stdexcept>
#include <utility>

#include "data/text/url_texts.h"

namespace {

std::string& ConfiguredSupportSiteURL() {
    static std::string url(FRSiteMapHolder::kDefaultSupportSiteURL);
    return url;
}

bool& InstanceBuilt() {
    static bool built = false;
    return built;
}

}  // namespace

FRSiteMapHolder::FRSiteMapHolder(std::string supportSiteURL, FRUrlMapManager& urls, ToolLogger& log)
    : supportSiteURL_(std::move(supportSiteURL)), urls_(urls), log_(log) {
    AddSupportSite();
}

FRSiteMapHolder& FRSiteMapHolder::Instance() {
    static FRSiteMapHolder holder = [] {
        // The flag is set before the address is read, so from here on ConfigureSupportSite throws
        // instead of changing an address already in use.
        InstanceBuilt() = true;
        return FRSiteMapHolder(ConfiguredSupportSiteURL());
    }();
    return holder;
}

void FRSiteMapHolder::ConfigureSupportSite(std::string url) {
    if (InstanceBuilt()) {
        throw std::logic_error("the support site is configured after the site map was built");
    }
    ConfiguredSupportSiteURL() = std::move(url);
}

bool FRSiteMapHolder::AddSite(std::string_view url, std::string_view name, std::string_view flag,
                              SiteKind kind) {
    const std::string key(url);
    auto found = sites_.find(key);
    if (found == sites_.end()) {
        ++highestSiteId_;
        found = sites_.emplace(key, SiteRecord(name, 0, std::nullopt, flag, highestSiteId_, false))
                    .first;
        if (kind == SiteKind::WebUI) found->second.webUISite = true;
        return true;
    }
    if (kind == SiteKind::WebUI) found->second.webUISite = true;
    return false;
}

void FRSiteMapHolder::AddSupportSite() {
    (void)AddSite(supportSiteURL_, kSupportSiteName, "A", SiteKind::Plain);
}

SiteRecord& FRSiteMapHolder::AddOrUpdateSite(std::string_view url, std::string_view name,
                                             std::string_view flag, std::int32_t version,
                                             std::optional<TimeInterval> gatherDate,
                                             std::uint32_t siteId) {
    const std::string key(url);
    const auto found = sites_.find(key);
    if (found == sites_.end()) {
        ++addedCount_;
        // A siteId given by the caller leaves highestSiteId_ as it is; LoadSites therefore raises
        // the counter over its rows before it adds them.
        if (siteId == 0) siteId = ++highestSiteId_;
        return sites_.emplace(key, SiteRecord(name, version, gatherDate, flag, siteId, false))
            .first->second;
    }
    if (found->second.siteId != 0) siteId = found->second.siteId;
    // Assigning into the stored record keeps references to it valid and leaves the key in the
    // spelling first stored.
    found->second = SiteRecord(name, version, gatherDate, flag, siteId, false);
    return found->second;
}

bool FRSiteMapHolder::HasOnlySupportSite() const {
    return sites_.empty() ||
           (sites_.size() == 1 && URLsEqual(sites_.begin()->first, supportSiteURL_));
}

void FRSiteMapHolder::SetFilter(const MenduleFilter* filter) {
    filter_ = filter != nullptr ? *filter : MenduleFilter();
}

std::string FRSiteMapHolder::GetWebUICommonSiteURL() const {
    return ResolveURLReference(kWebUICommonSitePath, supportSiteURL_);
}
