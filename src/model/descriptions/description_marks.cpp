#include "model/descriptions/description_marks.h"

namespace {

constexpr std::string_view kMessageStart = "<!-- StartCVNMenduleMessage -->";
constexpr std::string_view kMessageEnd = "<!-- EndCVNMenduleMessage -->";
constexpr std::string_view kPrelinkStart = "<!-- StartCVNMendulePrelink -->";
constexpr std::string_view kPrelinkEnd = "<!-- EndCVNMendulePrelink -->";
constexpr std::string_view kHrefStart = "href=\"";
constexpr std::string_view kHrefEnd = "\"";
constexpr std::string_view kLinkStart = "<!-- StartCVNMenduleLink -->";
constexpr std::string_view kLinkEnd = "<!-- EndCVNMenduleLink -->";
constexpr std::string_view kPostlinkStart = "<!-- StartCVNMendulePostlink -->";
constexpr std::string_view kPostlinkEnd = "<!-- EndCVNMendulePostlink -->";
constexpr std::string_view kIncludeStart = "<!--#include file=\"";
constexpr std::string_view kIncludeEnd = "\"-->";

// One lazy part followed by a literal mark: the text from `at` to the first `mark`, with
// `at` moved past the mark. The first mark is the right one, because every later part of
// the expressions begins with a lazy part too: whatever matches after a later mark also
// matches after the first. False when no mark follows, and then no match exists.
bool TakeUpTo(std::string_view text, std::string_view mark, std::size_t& at,
              std::string_view& taken) {
    const std::size_t found = text.find(mark, at);
    if (found == std::string_view::npos) return false;
    taken = text.substr(at, found - at);
    at = found + mark.size();
    return true;
}

}  // namespace

std::optional<std::string_view> FindMarkedMessage(std::string_view text) {
    std::size_t at = text.find(kMessageStart);
    if (at == std::string_view::npos) return std::nullopt;
    at += kMessageStart.size();
    std::string_view message;
    if (!TakeUpTo(text, kMessageEnd, at, message)) return std::nullopt;
    return message;
}

// A match can only begin at a prelink mark, and if none begins at the first one after
// `from`, none begins at a later one: every part after it could only start later.
std::optional<MarkedLinkMatch> FindMarkedLink(std::string_view text, std::size_t from) {
    std::size_t at = text.find(kPrelinkStart, from);
    if (at == std::string_view::npos) return std::nullopt;
    at += kPrelinkStart.size();
    MenduleDescriptionLink link;
    std::string_view skipped;
    if (!TakeUpTo(text, kPrelinkEnd, at, link.BeforeLink) ||
        !TakeUpTo(text, kHrefStart, at, skipped) || !TakeUpTo(text, kHrefEnd, at, link.Target) ||
        !TakeUpTo(text, kLinkStart, at, skipped) || !TakeUpTo(text, kLinkEnd, at, link.LinkText) ||
        !TakeUpTo(text, kPostlinkStart, at, skipped) ||
        !TakeUpTo(text, kPostlinkEnd, at, link.AfterLink)) {
        return std::nullopt;
    }
    return MarkedLinkMatch{link, at};
}

// The path cannot hold a quote, so a comment ends at the first quote after its start mark
// or not at all.
std::optional<IncludeCommentMatch> IncludeCommentAt(std::string_view text, std::size_t at) {
    if (at > text.size() || !text.substr(at).starts_with(kIncludeStart)) return std::nullopt;
    const std::size_t path = at + kIncludeStart.size();
    const std::size_t quote = text.find('"', path);
    if (quote == std::string_view::npos || !text.substr(quote).starts_with(kIncludeEnd)) {
        return std::nullopt;
    }
    return IncludeCommentMatch{at, quote + kIncludeEnd.size(), text.substr(path, quote - path)};
}

// The start mark ends in a quote, so a failed start's quote search never passes the next
// start mark by more than a mark's length: each byte is looked at a bounded number of times.
std::optional<IncludeCommentMatch> FindIncludeComment(std::string_view text, std::size_t from) {
    for (std::size_t start = text.find(kIncludeStart, from); start != std::string_view::npos;
         start = text.find(kIncludeStart, start + 1)) {
        if (std::optional<IncludeCommentMatch> comment = IncludeCommentAt(text, start)) {
            return comment;
        }
    }
    return std::nullopt;
}
