/*
 * Builds the quoted list text item by item and wraps it in a containment test.
 */
#include "model/targeting/list_relevance.h"

#include <utility>

namespace {

constexpr std::size_t kPieceBytes = 500;

}  // namespace

void ListTextBuilder::Add(std::string_view item) {
    // The opening waits for the first item, so Take can tell that none was added.
    if (text_.empty()) text_ = "\"|";
    text_.append(item).append("|");
}

std::string ListTextBuilder::Take() {
    if (!text_.empty()) text_ += '"';
    return std::move(text_);
}

std::string ListRelevance(std::string_view listText, std::string_view expression) {
    std::string relevance;
    if (listText.size() > kPieceBytes) {
        relevance = "rope ";
        // 1200 bytes become pieces of 500, 500 and 200; exactly 500 stay whole.
        while (listText.size() > kPieceBytes) {
            relevance.append(listText.substr(0, kPieceBytes)).append("\" & \"");
            listText.remove_prefix(kPieceBytes);
        }
    }
    relevance.append(listText);
    return relevance.append(" contains \"|\" & ").append(expression).append(" & \"|\"");
}
