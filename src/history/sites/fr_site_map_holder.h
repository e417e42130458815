#pragma once
// FRSiteMapHolder: the sites the tool knows, keyed by URL, with the built-in support site
// always present (an empty holder gives it siteId 1), and the holder's own connection to
// the history database through which it creates, loads and saves the SITES, MENDULES and
// URL tables. The process-wide holder (Instance) lives until the process ends; tests
// build their own. Main thread only. Database failures raise SQLite::Error, a column
// out of range std::out_of_range, a stored row that takes another site's number
// SiteIdTaken.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/time/date_time.h"
#include "history/sites/site_record.h"

// Whether a site being added is a WebUI site.
enum class SiteKind { Plain, WebUI };
// Whether the holder's database work writes its "debug" detail lines.
enum class HistoryVerbose { Off, On };

class FRSiteMapHolder {
public:
    static constexpr std::string_view kSupportSiteName = "CVN Support";
    static constexpr std::string_view kDefaultSupportSiteURL =
        "https://content.cvn-vendor.example/cgi-bin/cvgather/cvnsupport";
    static constexpr std::string_view kWebUICommonSitePath = "/cgi-bin/cvgather/webui-common";

    // Holds only the support site at supportSiteURL.
    explicit FRSiteMapHolder(std::string supportSiteURL = std::string(kDefaultSupportSiteURL));
    FRSiteMapHolder(const FRSiteMapHolder&) = delete;
    FRSiteMapHolder& operator=(const FRSiteMapHolder&) = delete;

    // The process-wide holder, built on first use with the configured support site.
    static FRSiteMapHolder& Instance();
    // The support site address of the process-wide holder; throws std::logic_error once
    // that holder exists.
    static void ConfigureSupportSite(std::string url);

    // False (and, for a WebUI site, the stored site marked WebUI) when the URL is known;
    // otherwise the site is stored with the next siteId.
    [[nodiscard]] bool AddSite(std::string_view url, std::string_view name, std::string_view flag,
                               SiteKind kind);
    void AddSupportSite();
    // Stores a record built from the arguments; a known site keeps its non-zero siteId,
    // a new one without a siteId takes the next. Marks and Mendules start empty.
    SiteRecord& AddOrUpdateSite(std::string_view url, std::string_view name, std::string_view flag,
                                std::int32_t version, std::optional<TimeInterval> gatherDate,
                                std::uint32_t siteId);

    [[nodiscard]] bool HasOnlySupportSite() const;

    SiteMap& GetSites() { return sites_; }
    const SiteMap& GetSites() const { return sites_; }
    const std::string& GetSupportSiteURL() const { return supportSiteURL_; }
    // The "WebUI Common" site's address: its fixed path on the support site's server.
    [[nodiscard]] std::string GetWebUICommonSiteURL() const;
    [[nodiscard]] std::uint32_t GetHighestSiteId() const { return highestSiteId_; }
    [[nodiscard]] bool IsInitialised() const { return initialised_; }

    // Sites that the WebUI and other-site sources added since they last cleared the count.
    [[nodiscard]] std::int32_t GetAddedCount() const { return addedCount_; }
    void CountAddedSite() { ++addedCount_; }
    void ClearAddedCount() { addedCount_ = 0; }
    // A source added or removed sites; cleared by the next save.
    void MarkModified() { modified_ = true; }

private:
    std::int32_t addedCount_ = 0;
    std::uint32_t highestSiteId_ = 0;
    bool initialised_ = false;
    bool modified_ = false;
    SiteMap sites_;
    std::string supportSiteURL_;
};
