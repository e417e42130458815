#pragma once
// The sentence of an action's link, split around the linked words: "Click <link>here
// </link> to deploy this action." gives "Click ", "here" and " to deploy this action.".
// Values; the expression is compiled once and shared read-only, so any thread may parse.

#include <optional>
#include <string>
#include <string_view>

struct ActionLinkText {
    std::string Prefix;
    std::string LinkText;
    std::string Suffix;

    friend bool operator==(const ActionLinkText&, const ActionLinkText&) = default;
};

// The whole text matched against "(.*)<link>(.*)</link>(.*)"; nullopt when it does not
// match.
[[nodiscard]] std::optional<ActionLinkText> ParseActionLinkText(std::string_view text);

// The link sentence of a description that has none of its own: the message template
// "Click <link>here</link> to deploy this action." through the installed overrides,
// parsed; the built-in three texts when the resolved text has no link.
[[nodiscard]] ActionLinkText DefaultActionLinkText();
