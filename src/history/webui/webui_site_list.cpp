/*
 * Parses the site list, an INI-like text of [section] headers and name=URL lines, into maps from
 * URL to name. ReadWebUISiteList feeds the lines in order to ParseLine, which passes over empty
 * and comment lines and hands the others to the header or the site parser. A header sets the
 * section state under which the following site lines are stored, so the order of lines matters. A
 * malformed line ends the reading with an exception.
 */
#include "history/webui/webui_site_list.h"

#include <vector>

#include "data/text/url_texts.h"
#include "data/textfiles/file_line_loop.h"
#include "foundation/base/utf_transcoding.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/outside_text.h"
#include "foundation/text/text_operations.h"
#include "history/sitelist/site_list_errors.h"

namespace {

// Logs the line as critical and throws BadFlag with the same quoted text. The line is converted to
// UTF-8 before quoting; criticalEnd is what follows it in the log, and may be empty.
[[noreturn]] void RaiseMalformed(std::string_view critical, std::string_view criticalEnd,
                                 std::string_view messageTemplate, std::string_view line) {
    const std::string quoted = QuoteOutsideText(UTF8FromSystemCodePage(line).view());
    if (IsLogChannelEnabled("critical")) LogLine("critical") << critical << quoted << criticalEnd;
    throw BadFlag(
        UTF8Message{FormatText(LiteralFormatText(messageTemplate).Append(quoted)).view()});
}

}  // namespace

void WebUISiteList::ParseLine(std::string_view line) {
    if (verbose_ == WebUIVerbose::On && IsLogChannelEnabled("debug"))
        LogLine("debug") << "WebUI List: " << QuoteOutsideText(line);
    // The empty test must come first, because front() on an empty view is undefined. A ';' marks a
    // comment only as the very first character.
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') {
        ParseSectionHeader(line);
        return;
    }
    if (!inSection_) {
        RaiseMalformed("WebUI site list file contains line<<", ">> without section.",
                       "WebUI site list file contains line without section header: {line}", line);
    }
    ParseSiteLine(line);
}

void WebUISiteList::ParseSectionHeader(std::string_view line) {
    // A lone "[" fails here as its last character is "[", so the substr below has at least two
    // characters to work on. "[]" passes and gives an empty section name.
    if (line.back() != ']') {
        RaiseMalformed("WebUI site list file contains incomplete section header: ", "",
                       "WebUI site list file contains incomplete section header: {line}", line);
    }
    inSection_ = true;
    currentSection_ = UTF8FromSystemCodePage(line.substr(1, line.size() - 2)).view();
    if (IsLogChannelEnabled("debug"))
        LogLine("debug") << "Section: " << QuoteOutsideText(currentSection_);
    // Any letter case counts as common. Returning here keeps common out of sections_ and leaves
    // sites from an earlier common header in place.
    if (EqualIgnoringCase(currentSection_, "common")) {
        inCommonSection_ = true;
        return;
    }
    // Creates the entry even if no site follows. A section whose header appears again starts over
    // empty, unlike common.
    sections_[currentSection_].clear();
    inCommonSection_ = false;
}

void WebUISiteList::ParseSiteLine(std::string_view line) {
    const std::vector<std::string_view> pieces =
        SplitText(line, "=", PieceTrimming::Whitespace, EmptyPieces::Keep);
    // Exactly one "=" is accepted: "a=b" gives two pieces, "a" one and "a=b=c" three. Empty pieces
    // are kept, so "a=" passes with an empty URL.
    if (pieces.size() != 2) {
        RaiseMalformed("WebUI site list file contains line of incorrect format: ", "",
                       "WebUI site list file contains line of incorrect format: {line}", line);
    }
    // Names serve messages and the site list, which reads them as UTF-8; a URL must still
    // name the same resource, so its stray bytes are escaped rather than replaced.
    const std::string name(UTF8FromSystemCodePage(pieces[0]).view());
    const std::string url = EscapeIllFormedURLBytes(pieces[1]);
    if (verbose_ == WebUIVerbose::On && IsLogChannelEnabled("debug")) {
        LogLine("debug") << "  Name: " << QuoteOutsideText(name)
                         << "  URL: " << QuoteOutsideText(url)
                         << " Section: " << QuoteOutsideText(currentSection_);
    }
    WebUISiteNames& sites = inCommonSection_ ? commonSites_ : sections_[currentSection_];
    // The later line's URL text becomes the key as well as its name.
    sites.erase(url);
    // Since emplace leaves an existing key alone, the earlier entry has to be erased first for the
    // later name to win.
    sites.emplace(url, name);
}

WebUISiteList ReadWebUISiteList(const FileLocation& file, WebUIVerbose verbose) {
    // An exception from ParseLine leaves this function, so the caller gets a complete list or
    // none.
    WebUISiteList list(verbose);
    ForEachTextFileLine(file, GetSystemEncoding(),
                        [&list](std::string_view line) { list.ParseLine(line); });
    return list;
}
