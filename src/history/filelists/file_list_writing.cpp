/*
 * Turns the site map and URL map into one of two text lists. Both writers collect the entries of
 * their own download kind, return false when there are none, and otherwise build the whole text in
 * memory through one shared loop before handing it over to replace the target file. They differ in
 * line format, in the header and in what becomes of an older file when nothing qualifies.
 */
#include "history/filelists/file_list_writing.h"

#include <string>
#include <string_view>

#include "data/directories/file_operations.h"
#include "data/directories/file_replacing_data_sink.h"
#include "foundation/templates/message_template.h"
#include "history/filelists/file_list_entries.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFieldSeparator = "::";

// The name brings its own equals sign, so "size=" with "1024" adds "::size=1024".
void AppendField(std::string& text, std::string_view name, std::string_view value) {
    text += kFieldSeparator;
    text += name;
    text += value;
}

void AppendFileListLine(std::string& text, const FileListRecord& record,
                        std::string_view siteName) {
    text += "Y";
    AppendField(text, "site=", siteName);
    AppendField(text, "menduleid=", std::to_string(record.menduleId));
    AppendField(text, "url=", record.url);
    AppendField(text, "size=", record.size);
    AppendField(text, "hash=", record.hash);
    AppendField(text, "hashtype=", record.hashAlgorithm);
    text += kLineEnd;
}

void AppendManualListLine(std::string& text, const FileListRecord& record,
                          std::string_view siteName) {
    text += "site=";
    text += siteName;
    text += ", menduleid=";
    text += std::to_string(record.menduleId);
    text += ", url=";
    text += record.url;
    text += ", size=";
    text += record.size;
    text += ", hash=";
    text += record.hash;
    text += ", hashAlgorithm=";
    text += record.hashAlgorithm;
    text += kLineEnd;
}

// Lines follow the iteration order of the records. The line writer must only append, as the text
// already starts with the header; an empty header makes the first entry the first line.
template <typename LineWriter>
std::string ListText(const FileListEntries& entries, std::string_view header,
                     LineWriter writeLine) {
    std::string text(header);
    for (const auto& [key, record] : entries.records) {
        writeLine(text, record, entries.siteNames.at(record.siteId));
    }
    return text;
}

}  // namespace

bool WriteFileList(const FRSiteMapHolder& holder, const FRUrlMapManager& urls,
                   const FileLocation& path) {
    const FileListEntries entries = CollectFileListEntries(holder, urls, DownloadKind::Automatic);
    if (entries.records.empty()) return false;
    // The first value fills {do} and the second {donot}, giving "# Y: Download file,  N: Ignore
    // file."; Y must stay the mark that AppendFileListLine puts at the start of a line.
    std::string header(FormatText(LiteralFormatText("# {do}: Download file,  {donot}: Ignore file.")
                                      .Append("Y")
                                      .Append("N"))
                           .view());
    header += kLineEnd;
    ReplaceFileWithText(path, ListText(entries, header, AppendFileListLine));
    return true;
}

bool WriteManualList(const FRSiteMapHolder& holder, const FRUrlMapManager& urls,
                     const FileLocation& path) {
    // Runs before the entries are collected, so an outdated list is gone even when the early
    // return below is taken.
    DeleteIfExists(path);
    const FileListEntries entries = CollectFileListEntries(holder, urls, DownloadKind::Manual);
    if (entries.records.empty()) return false;
    ReplaceFileWithText(path, ListText(entries, "", AppendManualListLine));
    return true;
}
