#include "history/sitelist/site_list_line.h"

#include "data/text/url_texts.h"
#include "foundation/base/utf_transcoding.h"
#include "foundation/text/text_operations.h"

namespace {

constexpr std::string_view kSeparator = "::";

// A name is followed by the separator, so a ':' at its end is marked too; a URL ends the
// line, and the "::" inside its brackets (an IPv6 literal) stays as it is.
enum class Piece { Name, URL };

// Where the backslashes after the ':' at colon end, when they are its marks: followed by
// another ':' (or, in a name, by the end). Otherwise npos.
std::size_t MarkedColonEnd(std::string_view text, std::size_t colon, Piece piece) {
    std::size_t end = colon + 1;
    while (end < text.size() && text[end] == '\\') ++end;
    if (end < text.size() ? text[end] == ':' : piece == Piece::Name) return end;
    return std::string_view::npos;
}

// Calls visit(position) for every ':' outside a URL's brackets.
template <typename Visit>
void ForEachOpenColon(std::string_view text, Piece piece, Visit&& visit) {
    bool bracketed = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (piece == Piece::URL && (text[at] == '[' || text[at] == ']')) {
            bracketed = text[at] == '[';
        } else if (text[at] == ':' && !bracketed) {
            visit(at);
        }
    }
}

std::string Mark(std::string_view text, Piece piece) {
    std::string marked;
    std::size_t copied = 0;
    ForEachOpenColon(text, piece, [&](std::size_t colon) {
        if (MarkedColonEnd(text, colon, piece) == std::string_view::npos) return;
        marked.append(text.substr(copied, colon + 1 - copied));
        marked.push_back('\\');
        copied = colon + 1;
    });
    marked.append(text.substr(copied));
    return marked;
}

std::string Unmark(std::string_view text, Piece piece) {
    std::string unmarked;
    std::size_t copied = 0;
    ForEachOpenColon(text, piece, [&](std::size_t colon) {
        if (colon + 1 == text.size() || text[colon + 1] != '\\') return;
        if (MarkedColonEnd(text, colon, piece) == std::string_view::npos) return;
        unmarked.append(text.substr(copied, colon + 1 - copied));
        copied = colon + 2;
    });
    unmarked.append(text.substr(copied));
    return unmarked;
}

bool HasOpenSeparator(std::string_view url) {
    bool found = false;
    ForEachOpenColon(url, Piece::URL, [&](std::size_t colon) {
        found = found || (colon + 1 < url.size() && url[colon + 1] == ':');
    });
    return found;
}

std::string WellFormedText(std::string_view text) {
    return std::string(UTF8FromSystemCodePage(text).view());
}

}  // namespace

std::string FormatSiteListLine(std::string_view flag, std::string_view name, std::string_view url) {
    std::string line = WellFormedText(flag);
    line.append(kSeparator);
    line.append(Mark(WellFormedText(name), Piece::Name));
    line.append(kSeparator);
    line.append(Mark(EscapeIllFormedURLBytes(url), Piece::URL));
    return line;
}

std::string WellFormedSiteListLine(std::string_view line) {
    if (WellFormedUTF8Length(line) == line.size()) return std::string(line);
    // The separators and marks are ASCII, so the pieces split as the line will.
    const std::optional<SiteListLine> pieces =
        line.starts_with('#') ? std::nullopt : SplitSiteListLine(line);
    if (!pieces) return WellFormedText(line);
    return FormatSiteListLine(pieces->flag, pieces->name, pieces->url);
}

std::optional<SiteListLine> SplitSiteListLine(std::string_view line) {
    // A marked name holds no "::" and does not end in ':', so the first two are the
    // separators.
    const std::size_t flagEnd = line.find(kSeparator);
    if (flagEnd == std::string_view::npos) return std::nullopt;
    const std::size_t nameStart = flagEnd + kSeparator.size();
    const std::size_t nameEnd = line.find(kSeparator, nameStart);
    if (nameEnd == std::string_view::npos) return std::nullopt;
    const std::string_view url = TrimWhitespace(line.substr(nameEnd + kSeparator.size()));
    if (HasOpenSeparator(url)) return std::nullopt;
    return SiteListLine{
        std::string(TrimWhitespace(line.substr(0, flagEnd))),
        Unmark(TrimWhitespace(line.substr(nameStart, nameEnd - nameStart)), Piece::Name),
        Unmark(url, Piece::URL)};
}
