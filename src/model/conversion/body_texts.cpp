#include "model/conversion/body_texts.h"

#include <boost/regex.hpp>

#include "model/descriptions/bounded_regex_search.h"

namespace {

constexpr std::string_view kIncludeComment = "<!--#include file=\"[^\"]*\"-->";

const boost::regex& BodyMessage() {
    static const boost::regex expression(std::string(kIncludeComment) + ".*?" +
                                         std::string(kIncludeComment) + "(.*?)" +
                                         std::string(kIncludeComment));
    return expression;
}

// The content id as a literal inside an expression.
std::string EscapeForExpression(std::string_view text) {
    constexpr std::string_view kSpecial = ".[{()\\*+?|^$";
    std::string escaped;
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped;
}

}  // namespace

std::string ExtractBodyMessage(std::string_view body) {
    boost::cmatch match;
    if (SearchWithinLimits(BodyMessage(), body, 0, match) != SearchOutcome::Found) return {};
    return match.str(1);
}

ActionLinkText SplitActionDescription(std::string_view body, std::string_view contentID) {
    const std::string link = "<A href=\"cid:" + EscapeForExpression(contentID) + "\">";
    const std::string include(kIncludeComment);
    const boost::regex expression(link + include + "(.*?)" + link + "(.*?)</A>(.*?)" + include);
    boost::cmatch match;
    if (SearchWithinLimits(expression, body, 0, match) != SearchOutcome::Found) {
        return DefaultActionLinkText();
    }
    return ActionLinkText{match.str(1), match.str(2), match.str(3)};
}
