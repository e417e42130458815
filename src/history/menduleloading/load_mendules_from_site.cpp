/*
 * Turns the digests of one gathered site into Mendule records in a single pass. The digest files
 * are read first and their read problems reported at once; then each parsed Mendule with actions
 * and a loaded kind becomes a record, filled from its fields, its headers and the download
 * statements of its action scripts. Filter values, URL maps and the manual-file flag belong to the
 * caller and grow along the way, while script and URL problems gather in a SiteLoad and are
 * reported after the last Mendule.
 */
#include "history/menduleloading/load_mendules_from_site.h"

#include <cstdint>
#include <string>

#include "foundation/log/log_line.h"
#include "history/menduleloading/site_load_reports.h"
#include "history/urlextraction/extract_download_urls.h"
#include "model/digest/site_digest_reader.h"

namespace {

constexpr int kMendulesPerProgressDot = 200;
constexpr std::string_view kCorruptTitleMarker = "CORRUPT PATCH";

// What one load gathers besides the records; dropped at its end.
struct SiteLoad {
    UrlReplacement replacement;
    bool trace;
    Verbosity verbosity;
    // Both references point to the caller's objects, so a SiteLoad must not outlive the call that
    // builds it.
    FRUrlMapManager& urls;
    MenduleFieldValues& filterValues;
    std::vector<std::string> syntaxErrors;
    std::vector<std::string> urlProblems;
};

bool IsLoadedKind(MenduleKind kind) {
    return kind == MenduleKind::Mendule || kind == MenduleKind::Task ||
           kind == MenduleKind::Baseline;
}

// The header's value when the Mendule has it, traced as "{name}={value}".
std::optional<std::string> TracedHeader(const ParsedMendule& parsed, std::string_view name,
                                        const SiteLoad& load) {
    std::optional<std::string> value = GetMenduleHeaderValue(parsed, name);
    if (value && load.trace) LogLine("debug") << name << "=" << *value;
    return value;
}

void ReadProductHeaders(const ParsedMendule& parsed, MenduleRecord& record, SiteLoad& load) {
    if (auto product = TracedHeader(parsed, "X-Mendule-product", load)) {
        // The value is added before the move, which leaves product without its text.
        load.filterValues.AddProducts(*product);
        record.Product = std::move(product);
    }
    if (auto family = TracedHeader(parsed, "X-Mendule-product-family", load)) {
        load.filterValues.AddProductFamily(*family);
        record.ProductFamily = std::move(family);
    }
}

// The headers' values are not examined: a present empty header counts.
void ClassifyRecord(const ParsedMendule& parsed, MenduleRecord& record, const SiteLoad& load) {
    // The search is case-sensitive and matches anywhere: "Fix (CORRUPT PATCH) retracted" counts,
    // "Fix (Corrupt Patch)" does not.
    const bool markedInTitle = parsed.Title.find(kCorruptTitleMarker) != std::string::npos;
    // Looked up on its own line rather than after the ||, so the header is traced even when the
    // title marker already decides.
    const bool corruptHeader = TracedHeader(parsed, "X-Mendule-CorruptID", load).has_value();
    if (markedInTitle && load.trace) LogLine("debug") << "CORRUPT PATCH in title";
    record.Corrupt = corruptHeader || markedInTitle;
    record.Superseded = TracedHeader(parsed, "X-Mendule-Superseded_Date", load).has_value();
}

// Products are left out because ReadProductHeaders has already added them from the headers.
void CollectFilterValues(const ParsedMendule& parsed, MenduleFieldValues& values) {
    if (parsed.CVE) values.AddCveIds(*parsed.CVE);
    if (parsed.Source) values.AddSources(*parsed.Source);
    if (parsed.SourceID) values.AddSourceIds(*parsed.SourceID);
    if (parsed.Category) values.AddCategories(*parsed.Category);
    if (parsed.SourceSeverity) values.AddSeverities(*parsed.SourceSeverity);
}

MenduleRecord MakeRecord(const ParsedMendule& parsed, std::uint32_t id, SiteLoad& load,
                         bool& hasManualFiles) {
    MenduleRecord record = MakeMenduleRecord(id, parsed.Title,
                                             {.Category = ViewOfNullOrText(parsed.Category),
                                              .Source = ViewOfNullOrText(parsed.Source),
                                              .SourceId = ViewOfNullOrText(parsed.SourceID),
                                              .Severity = ViewOfNullOrText(parsed.SourceSeverity),
                                              .CveId = ViewOfNullOrText(parsed.CVE)},
                                             parsed.ModificationTime);
    ReadProductHeaders(parsed, record, load);
    ClassifyRecord(parsed, record, load);
    CollectFilterValues(parsed, load.filterValues);
    for (const MenduleAction& action : parsed.Actions) {
        if (load.trace) LogLine("debug") << "Action " << action.ActionId;
        // Each action adds to the same two file lists, so a file from action1 is still there after
        // action2.
        ExtractDownloadUrls(load.urls, action.Script.ScriptText, id, action.ActionId,
                            load.replacement, load.verbosity, record.Files, record.ManualFiles,
                            load.syntaxErrors, load.urlProblems);
        if (!record.ManualFiles.empty()) hasManualFiles = true;
    }
    if (load.trace) {
        LogLine("debug") << "URL=" << record.Files.size()
                         << ", manual URL=" << record.ManualFiles.size();
    }
    return record;
}

}  // namespace

void LoadMendulesFromSite(const FileLocation& siteFolder, std::string_view siteName,
                          UrlReplacement replacement, Verbosity verbosity,
                          std::vector<MenduleRecord>& mendules, MenduleFieldValues& filterValues,
                          bool& hasManualFiles, FRUrlMapManager& urls, ToolLogger& log) {
    ParsedMenduleMap parsedMendules;
    ReportUnreadMendules(
        siteName, ReadSiteDigestFiles(siteFolder, siteName, 0, nullptr, parsedMendules), log);
    SiteLoad load{.replacement = replacement,
                  .trace = verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug"),
                  .verbosity = verbosity,
                  .urls = urls,
                  .filterValues = filterValues,
                  .syntaxErrors = {},
                  .urlProblems = {}};
    int sinceDot = 0;
    for (const auto& [key, parsed] : parsedMendules) {
        // The digest keeps the ID's unsigned bits in its signed key.
        const auto id = static_cast<std::uint32_t>(parsed.MenduleID);
        // This test comes before the kind, so an Analysis without actions is traced as ignored,
        // while one with actions is skipped silently.
        if (parsed.Actions.empty()) {
            if (load.trace) {
                LogLine("debug") << "Mendule ID=" << id << " " << parsed.Title
                                 << " has no action, ignored.";
            }
            continue;
        }
        if (!IsLoadedKind(parsed.Kind)) continue;
        if (load.trace) LogLine("debug") << "Loading mendule " << id << " " << parsed.Title;
        // MakeRecord finishes before the append, so if it throws, no half-filled record is left in
        // the list.
        mendules.push_back(MakeRecord(parsed, id, load, hasManualFiles));
        // Skipped Mendules do not reach this count: 199 records print no dot, 200 print one and
        // 400 print two.
        if (++sinceDot == kMendulesPerProgressDot) {
            log.PrintProgressDot();
            sinceDot = 0;
        }
    }
    // Both lists cover the whole site, so each report prints its heading once however many
    // Mendules had problems.
    ReportSyntaxErrors(siteName, load.syntaxErrors, log);
    ReportUrlProblems(siteName, load.urlProblems, log);
}
