#pragma once
// The comment marks of a Mendule description, found by plain scanning with the meaning of
// these Perl expressions ("." also matching line breaks and NUL): the leftmost match, each
// lazy part as short as the rest of the match allows.
//   message: "<!-- StartCVNMenduleMessage -->(.*?)<!-- EndCVNMenduleMessage -->"
//   link:    "<!-- StartCVNMendulePrelink -->(.*?)<!-- EndCVNMendulePrelink -->.*?href=\"(.*?)\"
//             .*?<!-- StartCVNMenduleLink -->(.*?)<!-- EndCVNMenduleLink -->.*?
//             <!-- StartCVNMendulePostlink -->(.*?)<!-- EndCVNMendulePostlink -->"
//   include: "<!--#include file=\"([^\"]*)\"-->"
// Every search takes time linear in the text. Views point into the text searched. Pure;
// any thread.

#include <cstddef>
#include <optional>
#include <string_view>

#include "model/descriptions/mendule_description.h"

// The marked message; nullopt when the text has none.
[[nodiscard]] std::optional<std::string_view> FindMarkedMessage(std::string_view text);

struct MarkedLinkMatch {
    MenduleDescriptionLink Link;
    // Just past the match: where the next search starts.
    std::size_t End = 0;
};

// The first marked link that starts at or after `from`.
[[nodiscard]] std::optional<MarkedLinkMatch> FindMarkedLink(std::string_view text,
                                                            std::size_t from);

struct IncludeCommentMatch {
    std::size_t Start = 0;
    std::size_t End = 0;
    // The file's relative path, as written.
    std::string_view Path;
};

// The first include comment that starts at or after `from`.
[[nodiscard]] std::optional<IncludeCommentMatch> FindIncludeComment(std::string_view text,
                                                                    std::size_t from);
// The include comment that starts exactly at `at`, if one does.
[[nodiscard]] std::optional<IncludeCommentMatch> IncludeCommentAt(std::string_view text,
                                                                  std::size_t at);
