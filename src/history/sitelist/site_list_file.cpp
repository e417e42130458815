#include "history/sitelist/site_list_file.h"

#include <map>
#include <string>
#include <string_view>

#include "data/directories/file_replacing_data_sink.h"
#include "data/text/url_texts.h"
#include "data/textfiles/file_line_loop.h"
#include "history/sitelist/site_list_entries.h"
#include "history/sitelist/site_list_line.h"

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
// Site name to URL; among sites of one name the last in URL order is written.
using NamedSites = std::map<std::string, std::string>;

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

}  // namespace

void WriteSiteList(const FRSiteMapHolder& holder, const FileLocation& file) {
    NamedSites plainSites;
    NamedSites otherSites;
    NamedSites webUISites;
    for (const auto& [url, site] : holder.GetSites()) {
        NamedSites& group = site.webUISite ? webUISites : site.otherSite ? otherSites : plainSites;
        group[site.siteName] = url;
    }
    const std::string webUICommonURL = holder.GetWebUICommonSiteURL();
    std::string text;
    for (std::string_view line : kHeaderLines) AppendLine(text, line);
    AppendSites(text, plainSites, FlagChoice::ByAddress, holder, webUICommonURL);
    AppendSites(text, otherSites, FlagChoice::AlwaysIgnore, holder, webUICommonURL);
    AppendLine(text, kWebUIHeading);
    AppendSites(text, webUISites, FlagChoice::ByAddress, holder, webUICommonURL);

    FileReplacingDataSink sink;
    sink.SetTarget(file, file, WriteDurability::SurvivesCrash);
    sink.Start();
    sink.Receive(text.data(), text.data() + text.size());
    sink.Finish();
}

void ReadSiteList(FRSiteMapHolder& holder, const FileLocation& file) {
    ForEachTextFileLine(file, IANANamedTextEncoding("UTF-8"),
                        [&holder](std::string_view line) { ParseSiteListLine(holder, line); });
}
