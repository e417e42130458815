#pragma once
// WebUISiteList: the WebUI site list as its lines are read: the sites of the section named
// "common" (ASCII case ignored) and those of every other section, by section name. Each
// site is kept as URL -> name; a later line with an equal URL (URLsEqual) in the same
// section replaces it, and a repeated section starts over. A line may hold bytes that are
// not UTF-8 (a list saved in another code page): names and sections keep a U+FFFD for each
// ill-formed sequence, URLs a percent escape for each of its bytes. ParseLine raises
// BadFlag for a malformed line (after a "critical" line), keeping what the earlier lines
// stored. A plain value for one thread.

#include <map>
#include <string>
#include <string_view>

#include "foundation/files/file_location.h"
#include "history/requestsites/request_site_versions.h"

// URL -> site name.
using WebUISiteNames = std::map<std::string, std::string, URLOrder>;
// Section name (byte order) -> its sites.
using WebUISections = std::map<std::string, WebUISiteNames>;

// Whether each line and each site read is written to the "debug" channel.
enum class WebUIVerbose { Off, On };

class WebUISiteList {
public:
    explicit WebUISiteList(WebUIVerbose verbose) : verbose_(verbose) {}

    // Applies one line, without its line break.
    void ParseLine(std::string_view line);

    const WebUISiteNames& CommonSites() const { return commonSites_; }
    const WebUISections& Sections() const { return sections_; }

private:
    void ParseSectionHeader(std::string_view line);
    void ParseSiteLine(std::string_view line);

    WebUIVerbose verbose_;
    WebUISiteNames commonSites_;
    WebUISections sections_;
    std::string currentSection_;
    bool inCommonSection_ = false;
    bool inSection_ = false;
};

// The list file read in the system code page (or the encoding its byte-order mark names,
// U+FFFD for what is not well-formed in it), every line applied in order (a last line
// without a line break too). Throws the file layer's errors and ParseLine's BadFlag.
[[nodiscard]] WebUISiteList ReadWebUISiteList(const FileLocation& file, WebUIVerbose verbose);
