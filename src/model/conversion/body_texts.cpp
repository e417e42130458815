#include "model/conversion/body_texts.h"

#include "model/descriptions/description_marks.h"

// Each reading keeps the meaning of the expression it was once made with, where I stands
// for an include comment; a lazy part ends at the first mark after it, since every later
// part begins with a lazy part too, and a failed first start means no later start matches.

// "I.*?I(.*?)I"
std::string ExtractBodyMessage(std::string_view body) {
    const std::optional<IncludeCommentMatch> first = FindIncludeComment(body, 0);
    if (!first) return {};
    const std::optional<IncludeCommentMatch> second = FindIncludeComment(body, first->End);
    if (!second) return {};
    const std::optional<IncludeCommentMatch> third = FindIncludeComment(body, second->End);
    if (!third) return {};
    return std::string(body.substr(second->End, third->Start - second->End));
}

// "LI(.*?)L(.*?)</A>(.*?)I" with L the literal link "<A href=\"cid:{contentID}\">".
ActionLinkText SplitActionDescription(std::string_view body, std::string_view contentID) {
    const std::string link = "<A href=\"cid:" + std::string(contentID) + "\">";
    constexpr std::string_view kLinkEnd = "</A>";
    // The match starts at the first link that an include comment follows at once.
    std::optional<IncludeCommentMatch> opening;
    for (std::size_t at = body.find(link); at != std::string_view::npos && !opening;
         at = body.find(link, at + 1)) {
        opening = IncludeCommentAt(body, at + link.size());
    }
    if (!opening) return DefaultActionLinkText();
    const std::size_t second = body.find(link, opening->End);
    if (second == std::string_view::npos) return DefaultActionLinkText();
    const std::size_t textStart = second + link.size();
    const std::size_t end = body.find(kLinkEnd, textStart);
    if (end == std::string_view::npos) return DefaultActionLinkText();
    const std::size_t after = end + kLinkEnd.size();
    const std::optional<IncludeCommentMatch> closing = FindIncludeComment(body, after);
    if (!closing) return DefaultActionLinkText();
    return ActionLinkText{std::string(body.substr(opening->End, second - opening->End)),
                          std::string(body.substr(textStart, end - textStart)),
                          std::string(body.substr(after, closing->Start - after))};
}

// "([^_]*)_([^_]*)_(.*)" over the whole text.
ActionLinkText SplitActionDescriptionField(std::string_view text) {
    const std::size_t first = text.find('_');
    if (first == std::string_view::npos) return DefaultActionLinkText();
    const std::size_t second = text.find('_', first + 1);
    if (second == std::string_view::npos) return DefaultActionLinkText();
    return ActionLinkText{std::string(text.substr(0, first)),
                          std::string(text.substr(first + 1, second - first - 1)),
                          std::string(text.substr(second + 1))};
}
