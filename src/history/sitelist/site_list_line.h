#pragma once
// One site line of the site list, "flag::name::URL" (docs/site_list.md). "::" stands in a
// line only as the two separators and inside the brackets of a URL's IPv6 literal, which
// is written as it is: any other ':' that a ':' would follow (in a name also one at its
// end, which the separator follows) gets a '\' after it, and one already followed by
// backslashes and then such a ':' or end gets one more, so every text reads back. Lines
// written before these marks read as before. The list is UTF-8 text: a name or URL taken
// byte for byte from outside is written with a U+FFFD for each ill-formed sequence of
// the name and a percent escape for each stray byte of the URL, which then still names
// the same resource. Stateless; any thread.

#include <optional>
#include <string>
#include <string_view>

struct SiteListLine {
    std::string flag;
    std::string name;
    std::string url;

    friend bool operator==(const SiteListLine&, const SiteListLine&) = default;
};

// The line without its line end.
[[nodiscard]] std::string FormatSiteListLine(std::string_view flag, std::string_view name,
                                             std::string_view url);
// A line as read, in well-formed UTF-8: unchanged when it is, else a site line formatted
// anew from its pieces and any other line with a U+FFFD for each ill-formed sequence (a
// list written before its URLs were escaped, or saved in another code page).
[[nodiscard]] std::string WellFormedSiteListLine(std::string_view line);
// The pieces without the white space around them and without their marks; nothing for a
// line with fewer than two separators or a third one (outside the URL's brackets).
[[nodiscard]] std::optional<SiteListLine> SplitSiteListLine(std::string_view line);
