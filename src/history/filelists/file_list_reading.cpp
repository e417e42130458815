/*
 * Turns the lines of a file list into download selections. A line is mended if it is not UTF-8,
 * split into fields, judged by its flag and checked, and only then looked up in the automatic URL
 * map. SelectListedFile is the one step that touches records: it flags a known one, marks it as
 * downloaded or adds a new one. A line that fails earlier returns before it, and SetUsingFileList
 * follows once the whole file has been read.
 */
#include "history/filelists/file_list_reading.h"

#include <optional>
#include <string>
#include <utility>

#include "data/text/url_texts.h"
#include "data/textfiles/file_line_loop.h"
#include "foundation/base/utf_transcoding.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"
#include "foundation/text/outside_text.h"
#include "foundation/text/text_operations.h"
#include "history/filechecks/file_in_cache.h"
#include "history/urlextraction/file_entry_check.h"

namespace {

// In order: flag, site, Mendule ID, URL, size, hash, hash type. The site and the Mendule ID must
// be present but are not read.
constexpr std::size_t kFieldCount = 7;

// The hash and its algorithm in lower case, as the action scripts give them: the job
// names the file by its digest in lower case, and the URL map's keys hold it so.
struct ListedFile {
    // The two views point into the line being parsed, or into its mended copy, so a ListedFile
    // must not outlive either. The two strings own their text because lower-casing makes a copy.
    std::string_view url;
    std::string_view size;
    std::string hash;
    std::string hashAlgorithm;
};

bool VerboseDebug(Verbosity verbosity) {
    return verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug");
}

void ReportInvalidFormat(std::string_view message, std::string_view line,
                         std::vector<std::string>& messages) {
    const std::string quoted = QuoteOutsideText(line);
    messages.emplace_back(FormatText(LiteralFormatText(message).Append(quoted)).view());
    if (IsLogChannelEnabled("critical")) {
        LogLine("critical") << "File List file contains line of invalid format: " << quoted;
    }
}

// A line that is not well-formed UTF-8 (a list edited in another code page) as the reader
// keeps it: the URL's stray bytes escaped, so that it still names its file, and each
// ill-formed sequence of the other fields, which are ASCII when usable, as U+FFFD.
std::string WellFormedFileListLine(std::string_view line) {
    std::string mended;
    // Splitting without trimming and with empty pieces kept lets the loop rebuild the line with
    // its blanks and separators where they were, so a wrong field count stays wrong and a message
    // shows the line much as it was written.
    const std::vector<std::string_view> fields =
        SplitText(line, "::", PieceTrimming::None, EmptyPieces::Keep);
    for (std::size_t at = 0; at < fields.size(); ++at) {
        if (at > 0) mended.append("::");
        // Trimmed for the comparison only, because " url=" with a leading blank is still the URL
        // field; the untrimmed field is what gets appended.
        if (TrimWhitespace(fields[at]).starts_with("url=")) {
            mended.append(EscapeIllFormedURLBytes(fields[at]));
        } else {
            mended.append(UTF8FromSystemCodePage(fields[at]).view());
        }
    }
    return mended;
}

// The text after the key, or the empty text when the field does not begin with it.
std::string_view ValueAfter(std::string_view field, std::string_view key) {
    return field.starts_with(key) ? field.substr(key.size()) : std::string_view();
}

// The file a "Y" line names, when its fields make an entry that may enter the URL map.
std::optional<ListedFile> UsableFile(const std::vector<std::string_view>& fields) {
    // The caller has already checked that there are seven fields. A field under another key gives
    // an empty value, which the entry check refuses.
    const std::string_view url = ValueAfter(fields[3], "url=");
    const std::string_view size = ValueAfter(fields[4], "size=");
    const std::string_view hash = ValueAfter(fields[5], "hash=");
    const std::string_view algorithm = ValueAfter(fields[6], "hashtype=");
    if (CheckFileEntry(url, size, algorithm, hash) != FileEntryProblem::None) return std::nullopt;
    std::uint64_t bytes = 0;
    // Only the range matters here: 18446744073709551616, one above the largest 64-bit value, is
    // refused. The number itself is dropped, since records are keyed by the size as text.
    if (ScanDecimalUInt64(size, bytes) != NumeralStatus::Ok) return std::nullopt;
    return ListedFile{url, size, LowerCaseCopy(hash), LowerCaseCopy(algorithm)};
}

bool SelectListedFile(FRUrlMapManager& urls, const DownloadCache& cache, const ListedFile& file,
                      Verbosity verbosity, ToolLogger& log) {
    const bool debug = VerboseDebug(verbosity);
    if (debug) {
        LogLine("debug") << "file line URL: " << QuoteOutsideText(file.url)
                         << " Hash: " << file.hash << " Size: " << file.size;
    }
    // Looked up by size and hash alone, so a line whose URL differs from the stored one still
    // finds the record, and the stored URL stays.
    const auto found = urls.Find(file.size, file.hash);
    if (found == urls.Automatic().end()) {
        if (debug) LogLine("debug") << " not found. Adding...";
        UrlRecord record(file.url, file.size, file.hashAlgorithm, file.hash, RecordChange::Clean,
                         std::nullopt, DownloadState::NotDownloaded);
        record.FromFileList = true;
        record.DownloadFlag = "Y";
        urls.Store(DownloadKind::Automatic, std::move(record));
        return true;
    }
    if (debug) LogLine("debug") << " found.";
    UrlRecord& record = found->second;
    // Tested before the download flag, so a cached file keeps the flag it had and is not counted
    // as selected.
    if (IsFileInCache(cache, file.hashAlgorithm, file.hash)) {
        log.PrintAndLog(
            FormatText(LiteralFormatText("File {url} already in cache. No need to download.")
                           .Append(QuoteOutsideText(file.url)))
                .view());
        record.Downloaded = true;
        record.Dirty = true;
        urls.SetModified();
        return false;
    }
    if (debug) LogLine("debug") << "URL: " << QuoteOutsideText(file.url) << " found, not cached.";
    // A file already flagged, by an earlier line or an earlier reading, is not counted twice.
    if (record.DownloadFlag == "Y") return false;
    if (debug) LogLine("debug") << "changing download flag.";
    record.DownloadFlag = "Y";
    // A record marked downloaded that is no longer in the cache gets its flag but does not count
    // as newly selected.
    return !record.Downloaded;
}

}  // namespace

bool ParseFileListLine(FRUrlMapManager& urls, const DownloadCache& cache, std::string_view line,
                       Verbosity verbosity, bool& yesLine, std::vector<std::string>& messages,
                       ToolLogger& log) {
    // Reset first, because the returns below leave it alone and the caller may pass in a value
    // from another line.
    yesLine = false;
    // Comes before the UTF-8 check, so stray bytes in a comment cost no mending and raise no
    // message.
    if (line.starts_with('#')) return false;
    // Declared outside the block because line, and later the fields and the ListedFile, point into
    // it until the function returns.
    std::string mended;
    if (WellFormedUTF8Length(line) != line.size()) {
        mended = WellFormedFileListLine(line);
        line = mended;
    }
    const std::vector<std::string_view> fields =
        SplitText(line, "::", PieceTrimming::Whitespace, EmptyPieces::Keep);
    // The count must match exactly, so a URL with "::" inside it splits into too many fields and
    // the line is refused.
    if (fields.size() != kFieldCount) {
        ReportInvalidFormat("Line of invalid format: {line}", line, messages);
        return false;
    }
    const std::string_view flag = fields[0];
    if (flag == "N") return false;
    // The comparison is exact after trimming: "n" and "Yes" both land here and are reported, while
    // a plain "N" is skipped silently.
    if (flag != "Y") {
        const std::string quotedFlag = QuoteOutsideText(flag);
        const std::string quotedLine = QuoteOutsideText(line);
        messages.emplace_back(
            FormatText(LiteralFormatText("Invalid flag {flag} treated as {def} on line: {line}")
                           .Append(quotedFlag)
                           .Append("N")
                           .Append(quotedLine))
                .view());
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "File list file contains invalid flag: " << quotedFlag
                                << " on line: " << quotedLine;
        }
        return false;
    }
    // Set before the fields are checked, so a refused "Y" line still counts among the "Y" lines
    // though it selects nothing.
    yesLine = true;
    const std::optional<ListedFile> file = UsableFile(fields);
    if (!file) {
        ReportInvalidFormat("Line of invalid format ignored: {line}", line, messages);
        return false;
    }
    return SelectListedFile(urls, cache, *file, verbosity, log);
}

std::uint32_t ReadFileList(FRUrlMapManager& urls, const DownloadCache& cache,
                           const FileLocation& path, Verbosity verbosity, std::uint32_t& yesLines,
                           std::vector<std::string>& messages, ToolLogger& log) {
    yesLines = 0;
    std::uint32_t selected = 0;
    ForEachTextFileLine(path, IANANamedTextEncoding("UTF-8"), [&](std::string_view line) {
        bool yesLine = false;
        if (ParseFileListLine(urls, cache, line, verbosity, yesLine, messages, log)) ++selected;
        if (yesLine) ++yesLines;
    });
    // Reached only when the loop has not thrown, so a list that cannot be read leaves the mark
    // unset, while an empty one sets it.
    urls.SetUsingFileList();
    return selected;
}
