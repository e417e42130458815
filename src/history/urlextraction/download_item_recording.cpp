/*
 * Sorts the items found in an action script into usable ones, which are recorded, and unusable
 * ones, which yield a problem line or nothing. Both public functions run the same two steps,
 * CheckItem and then RecordFile, and differ in the form of the problem line, in tracing and in
 * whether a known file may take a new URL. Results go out through the references held by
 * ActionFileTarget, which is why a const target can still be written through. Items are handled in
 * order, so the first one to name a file sets its record.
 */
#include "history/urlextraction/download_item_recording.h"

#include <optional>

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/outside_text.h"
#include "history/urlextraction/file_entry_check.h"
#include "history/urlextraction/file_reference.h"
#include "history/urlextraction/negligible_url.h"

namespace {

// The problem lines of parsed statements name their action; those of prefetch items
// do not.
enum class ProblemForm { WithAction, WithoutAction };

// Expects a real problem, not None: the default branch serves the remaining problems, which
// concern the hash, and so prints it. The hash appears without its algorithm, so sha1:../x is
// shown as ../x. URL and hash come from the script and are quoted, while the two ids are inserted
// as they are.
AutoUString<UTF8> ParsedItemProblem(FileEntryProblem problem, std::string_view id,
                                    std::string_view action, std::string_view url,
                                    std::string_view hash) {
    switch (problem) {
        case FileEntryProblem::NoUrl:
            return FormatText(LiteralFormatText("Mendule ID: {id} Action: {act} no URL")
                                  .Append(id)
                                  .Append(action));
        case FileEntryProblem::NoSizeOrHash:
            return FormatText(LiteralFormatText("Mendule ID: {id} Action: {act} URL: {url}")
                                  .Append(id)
                                  .Append(action)
                                  .Append(QuoteOutsideText(url)));
        default:
            return FormatText(
                LiteralFormatText("Mendule ID: {id} Action: {act} URL: {url} Hash: {hash}")
                    .Append(id)
                    .Append(action)
                    .Append(QuoteOutsideText(url))
                    .Append(QuoteOutsideText(hash)));
    }
}

// Same choice of cases as ParsedItemProblem, with no action in the text.
AutoUString<UTF8> PrefetchItemProblem(FileEntryProblem problem, std::string_view id,
                                      std::string_view url, std::string_view hash) {
    switch (problem) {
        case FileEntryProblem::NoUrl:
            return FormatText(LiteralFormatText("Mendule ID: {id} no URL").Append(id));
        case FileEntryProblem::NoSizeOrHash:
            return FormatText(LiteralFormatText("Mendule ID: {id} URL: {url}")
                                  .Append(id)
                                  .Append(QuoteOutsideText(url)));
        default:
            return FormatText(LiteralFormatText("Mendule ID: {id} URL: {url} Hash: {hash}")
                                  .Append(id)
                                  .Append(QuoteOutsideText(url))
                                  .Append(QuoteOutsideText(hash)));
    }
}

// Reports an unusable item; true when the item is usable.
bool CheckItem(const DownloadItem& item, ProblemForm form, const ActionFileTarget& target) {
    const std::string& url = item.GetURL();
    const std::string& hash = item.GetHash();
    const FileEntryProblem problem =
        CheckFileEntry(url, item.GetSize(), item.GetHashAlgorithm(), hash);
    if (problem == FileEntryProblem::None) return true;
    if (problem != FileEntryProblem::NoUrl && IsNegligibleUrl(url)) return false;
    const std::string id = std::to_string(target.menduleId);
    const AutoUString<UTF8> line = form == ProblemForm::WithAction
                                       ? ParsedItemProblem(problem, id, target.actionId, url, hash)
                                       : PrefetchItemProblem(problem, id, url, hash);
    // Builds a std::string of its own from the view, so the list does not depend on the local
    // text.
    target.urlProblems.emplace_back(line.view());
    return false;
}

// Requires an item that passed CheckItem. The kind read from the URL selects the reference list,
// the map and the lookup together, and these three must agree.
void RecordFile(const DownloadItem& item, UrlReplacement replacement,
                const ActionFileTarget& target) {
    const std::string& url = item.GetURL();
    const DownloadKind kind = url.find(kManualDownloadMarker) != std::string::npos
                                  ? DownloadKind::Manual
                                  : DownloadKind::Automatic;
    std::vector<TextPair>& references =
        kind == DownloadKind::Manual ? target.manualFiles : target.files;
    // Needed for its end(): the iterator found below may only be compared with the end of the map
    // it came from.
    const UrlMap& map =
        kind == DownloadKind::Manual ? target.urls.Manual() : target.urls.Automatic();
    // The lookup stays within one kind, so the same size and hash can have an automatic record and
    // a manual one side by side.
    const auto found = kind == DownloadKind::Manual
                           ? target.urls.FindManual(item.GetSize(), item.GetHash())
                           : target.urls.Find(item.GetSize(), item.GetHash());
    if (found != map.end()) {
        if (replacement == UrlReplacement::Replace) {
            found->second.ReplaceUrl(url);
            // Set on each replacement, even when the item's URL equals the stored one.
            target.urls.SetModified();
        }
        // The record may stem from another action or Mendule, so this Mendule's list still needs
        // its reference.
        AddFileReference(references, found->second);
        return;
    }
    // A new record starts dirty, not downloaded and without a download time. The reference is made
    // from the record Store returns, not from the temporary passed in.
    const UrlRecord& stored = target.urls.Store(
        kind, UrlRecord(url, item.GetSize(), item.GetHashAlgorithm(), item.GetHash(),
                        RecordChange::Dirty, std::nullopt, DownloadState::NotDownloaded));
    AddFileReference(references, stored);
    target.urls.SetModified();
}

}  // namespace

void RecordDownloadItems(const DownloadItemList& items, const ActionFileTarget& target) {
    const bool trace = target.verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug");
    for (std::size_t i = 0; i < items.Count(); ++i) {
        const DownloadItem& item = items.At(i);
        // An unusable item is skipped on its own; the items after it are still recorded.
        if (!CheckItem(item, ProblemForm::WithAction, target)) continue;
        if (trace) {
            LogLine("debug") << "URL=" << item.GetURL() << " HASH=" << item.GetHashAlgorithm()
                             << ":" << item.GetHash() << " SIZE=" << item.GetSize();
        }
        // Keep leaves the URL of a known file alone, whatever replacement the caller of the
        // extraction asked for.
        RecordFile(item, UrlReplacement::Keep, target);
    }
}

void RecordPrefetchItems(const std::vector<DownloadItem>& items, UrlReplacement replacement,
                         const ActionFileTarget& target) {
    for (const DownloadItem& item : items) {
        if (CheckItem(item, ProblemForm::WithoutAction, target)) {
            RecordFile(item, replacement, target);
        }
    }
}
