#pragma once
// FRSiteMapHolder: the sites the tool knows, keyed by URL, with the built-in support site
// always present (an empty holder gives it siteId 1), and the holder's own connection to
// the history database through which it creates, loads and saves the SITES, MENDULES and
// URL tables. The process-wide holder (Instance) lives until the process ends; tests
// build their own. Main thread only. Database failures raise SQLite::Error, a column
// out of range std::out_of_range, a stored row that takes another site's number
// SiteIdTaken. Notices go to the tool logger given, which must outlive the holder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/time/date_time.h"
#include "history/filters/mendule_filter.h"
#include "history/sites/site_record.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"

// A stored SITES row holds the number of another site the holder knows; saving would
// make the unique index drop rows, so the history is refused.
class SiteIdTaken : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// Whether a site being added is a WebUI site.
enum class SiteKind { Plain, WebUI };
// The sites' rows only, or the Mendule and URL rows of the sites whose contents are used.
enum class HistoryLoad { SitesOnly, Contents };
// Which sites a contents load reads: gathered ones with a content flag, or every gathered one.
enum class ContentSites { Flagged, All };
// Whether a contents load prints its progress messages.
enum class LoadAnnouncement { Off, On };
// Whether a save also writes the changed sites' Mendules and the URL rows.
enum class HistorySave { SitesOnly, WithContents };

class FRSiteMapHolder {
public:
    static constexpr std::string_view kSupportSiteName = "CVN Support";
    static constexpr std::string_view kDefaultSupportSiteURL =
        "https://content.cvn-vendor.example/cgi-bin/cvgather/cvnsupport";
    static constexpr std::string_view kWebUICommonSitePath = "/cgi-bin/cvgather/webui-common";
    // The support site's number, whatever its address.
    static constexpr std::uint32_t kSupportSiteId = 1;

    // Holds only the support site at supportSiteURL; loads and saves the URL rows through
    // urls, which must outlive the holder.
    explicit FRSiteMapHolder(std::string supportSiteURL = std::string(kDefaultSupportSiteURL),
                             FRUrlMapManager& urls = FRUrlMapManager::Instance(),
                             ToolLogger& log = ToolLogger::Instance());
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

    // Opens the history database on the holder's connection (closing the one before) and
    // creates the SITES, MENDULES and URL tables unless they exist.
    void CreateTables(std::string_view path, Verbosity verbosity);
    // SitesOnly: every SITES row becomes a site with flag "N" (the support site keeps its
    // number); throws SiteIdTaken for a row that takes the number of another known site.
    // The row of the support site's number that names another address is the support
    // site before its address changed: the row takes the new address in the file at once
    // (replacing a row held there), keeping its Mendules, and the change is announced.
    // Contents: the Mendules of the gathered sites, then the URL rows.
    void LoadFromDB(HistoryLoad load, LoadAnnouncement announce, Verbosity verbosity,
                    ContentSites sites);
    // One exclusive transaction, rolled back when anything fails: every site's row is
    // written again, deleted sites' rows removed, and with contents the changed sites'
    // Mendules and the URL rows.
    void SaveToDB(HistorySave save, Verbosity verbosity);
    // Marks the URL records that the gathered sites' Mendules use; returns the uses.
    [[nodiscard]] std::int32_t MarkUsedUrl(Verbosity verbosity);
    // Something the next save would write: a source's change, a site's new Mendules, the
    // URL map, or, in a history without stored sites yet, any site beside the support site.
    [[nodiscard]] bool IsModified() const;
    // Empties the history tables in one transaction, and the map but for the support site.
    void ResetHistory();

    SiteRecordMap& GetSites() { return sites_; }
    const SiteRecordMap& GetSites() const { return sites_; }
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

    // Keeps a copy of the download filter in place of the one held before; null drops it.
    void SetFilter(const MenduleFilter* filter);
    // The filter held, or an inactive one when none is.
    const MenduleFilter& Filter() const { return filter_; }

private:
    void LoadSites();
    void LoadContents(LoadAnnouncement announce, Verbosity verbosity, ContentSites sites);
    void CheckSiteIdFree(const std::string& url, std::uint32_t siteId) const;

    std::int32_t addedCount_ = 0;
    std::uint32_t highestSiteId_ = 0;
    bool initialised_ = false;
    SQLiteConnection connection_;
    bool modified_ = false;
    SiteRecordMap sites_;
    MenduleFilter filter_;
    std::string supportSiteURL_;
    FRUrlMapManager& urls_;
    ToolLogger& log_;
};
