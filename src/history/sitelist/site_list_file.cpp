#include "history/sitelist/site_list_file.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/directories/file_replacing_data_sink.h"
#include "data/text/url_texts.h"
#include "data/textfiles/file_line_loop.h"
#include "foundation/base/utf_transcoding.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/path_links.h"
#include "foundation/templates/message_template.h"
#include "history/sitelist/site_list_entries.h"
#include "history/sitelist/site_list_line.h"
#include "history/toollog/tool_logger.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeaderLines[] = {
    "# A: Gather site contents and download files.",
    "# G: Gather site contents but do not download files.",
    "# D: Do not gather site contents but download files.",
    "# R: Force to gather site contents and download files.",
    "# Q: Force to gather site contents but do not download files.",
    "# N: Ignore site.",
};
constexpr std::string_view kWebUIHeading = "### WebUI sites";
// The list is the user's file: one shared through a link stays shared, and its owner, group,
// mode and other names stay.
constexpr ReplacedTarget kSiteListReplacement = ReplacedTarget::LinkedFileKeepingIdentity;
// Site name to URL: every site has its line, sites of one name in the holder's URL order.
using NamedSites = std::multimap<std::string, std::string>;

enum class FlagChoice { ByAddress, AlwaysIgnore };

void AppendLine(std::string& text, std::string_view line) {
    text.append(line);
    text.append(kLineEnd);
}

void AppendSites(std::string& text, const NamedSites& sites, FlagChoice choice,
                 const FRSiteMapHolder& holder, const std::string& webUICommonURL) {
    for (const auto& [name, url] : sites) {
        const bool gathered =
            choice == FlagChoice::ByAddress &&
            (URLsEqual(url, holder.GetSupportSiteURL()) || URLsEqual(url, webUICommonURL));
        AppendLine(text, FormatSiteListLine(gathered ? "G" : "N", name, url));
    }
}

// The list is read as UTF-8, and a name only serves messages: a name that is not
// well-formed (a masthead's name in another code page, or one cut inside a character) is
// written with U+FFFD for each ill-formed sequence, so the list still reads.
std::string WellFormedName(std::string_view name) {
    return std::string(UTF8FromSystemCodePage(name).view());
}

}  // namespace

void WriteSiteList(const FRSiteMapHolder& holder, const FileLocation& file) {
    NamedSites plainSites;
    NamedSites otherSites;
    NamedSites webUISites;
    for (const auto& [url, site] : holder.GetSites()) {
        NamedSites& group = site.webUISite ? webUISites : site.otherSite ? otherSites : plainSites;
        group.emplace(WellFormedName(site.siteName), url);
    }
    const std::string webUICommonURL = holder.GetWebUICommonSiteURL();
    std::string text;
    for (std::string_view line : kHeaderLines) AppendLine(text, line);
    AppendSites(text, plainSites, FlagChoice::ByAddress, holder, webUICommonURL);
    AppendSites(text, otherSites, FlagChoice::AlwaysIgnore, holder, webUICommonURL);
    AppendLine(text, kWebUIHeading);
    AppendSites(text, webUISites, FlagChoice::ByAddress, holder, webUICommonURL);
    ReplaceFileWithText(file, text, kSiteListReplacement);
}

namespace {

// Puts the updated text in place of the list that was read, and says what the list names
// now; a list that cannot be written stops nothing, since the flags are applied already.
void WriteBackSiteList(const FRSiteMapHolder& holder, const FileLocation& file,
                       const LinkedFile& read, std::string_view updated) {
    FileReplacingDataSink sink;
    try {
        // Where the links led when the list was read: a link changed since changes nothing.
        sink.SetTarget(read.location, read.location, WriteDurability::SurvivesCrash,
                       kSiteListReplacement, read.identity);
        sink.Start();
        sink.Receive(updated.data(), updated.data() + updated.size());
        sink.Finish();
    } catch (const FileIOError& error) {
        // Only the folder's flush can fail once the new list is in place.
        const std::string_view told =
            sink.HasReplacedTarget()
                ? "Warning: the site list {filename} now names the support site's address "
                  "{url}, but its folder could not be flushed to disk, so after a crash of the "
                  "system it may name its former one again: {error}"
                : "Warning: the site list {filename} could not be written back with the "
                  "support site's address {url}, and still names its former one, which this "
                  "run applied: {error}";
        PrintAndLog(FormatText(LiteralFormatText(told)
                                   .Append(file.GetText())
                                   .Append(holder.GetSupportSiteURL())
                                   .Append(error.GetMessageText()))
                        .view());
        return;
    }
    PrintAndLog(FormatText(LiteralFormatText("The support site's line of {filename} now names its "
                                             "address {url}.")
                               .Append(file.GetText())
                               .Append(holder.GetSupportSiteURL()))
                    .view());
}

}  // namespace

void ReadSiteList(FRSiteMapHolder& holder, const FileLocation& file) {
    // The file that is read is the one written back.
    const LinkedFile read = FindLinkedFile(file);
    // The lines as the list should read once every line is applied.
    std::string updated;
    bool changed = false;
    ForEachTextFileLine(file, IANANamedTextEncoding("UTF-8"), [&](std::string_view bytes) {
        const std::string line = WellFormedSiteListLine(bytes);
        const std::optional<std::string> replacement = ParseSiteListLine(holder, line);
        changed = changed || replacement.has_value();
        AppendLine(updated, replacement ? *replacement : line);
    });
    // The list keeps working under the old address; written back, it shows the new one.
    if (changed) WriteBackSiteList(holder, file, read, updated);
}
