/*
 * Splits a link sentence into the text before, inside and after its link. The default sentence
 * passes through the overrides and the same parser, with fixed texts for an override that has no
 * link.
 */
#include "model/utility/action_link_text.h"

#include <boost/regex.hpp>

#include "foundation/templates/format_override.h"
#include "foundation/templates/message_template.h"

namespace {

// Built before main runs, as every content expression but the per-action one.
const boost::regex kLinkExpression("(.*)<link>(.*)</link>(.*)", boost::regex::perl);

constexpr std::string_view kDefaultLinkTemplate = "Click <link>here</link> to deploy this action.";

}  // namespace

std::optional<ActionLinkText> ParseActionLinkText(std::string_view text) {
    boost::match_results<std::string_view::const_iterator> groups;
    // The first group takes as much as it can, so of two links the last is split off and the
    // earlier one stays in the prefix.
    if (!boost::regex_match(text.begin(), text.end(), groups, kLinkExpression)) {
        return std::nullopt;
    }
    return ActionLinkText{groups.str(1), groups.str(2), groups.str(3)};
}

ActionLinkText DefaultActionLinkText() {
    const AutoUString<UTF8> resolved = FormatText(ResolveFormatText(kDefaultLinkTemplate));
    if (auto parsed = ParseActionLinkText(resolved.view())) return *std::move(parsed);
    return ActionLinkText{"Click ", "here", " to deploy this action."};
}
