/*
 * Turns computer ids into the quoted, bar-separated list text and back; the stored field and the
 * relevance are both built from that one text.
 */
#include "model/targeting/id_set_targeting.h"

#include <set>

#include "foundation/log/requirement.h"
#include "foundation/text/numerals.h"
#include "model/targeting/list_relevance.h"

std::vector<std::uint32_t> ReadIdListText(std::string_view text) {
    // Without the second test, the empty piece between the two bars would be read as the id 0.
    if (text.size() < 2 || text == "\"||\"") return {};
    if (text.front() != '"') FailRequirement(__FILE__, __LINE__, "*list.begin() == '\"'");
    std::set<std::uint32_t> ids;
    // Only the pieces between two bars count: not the text before the first bar, nor
    // the closing quote after the last.
    std::size_t bar = text.find('|', 1);
    while (bar != std::string_view::npos) {
        const std::size_t next = text.find('|', bar + 1);
        if (next == std::string_view::npos) break;
        ids.insert(ParseDecimalUInt32Or(text.substr(bar + 1, next - bar - 1), 0));
        // The bar that ends one piece also starts the next: "|7|3|7|" in quotes yields 7, 3, 7,
        // which the set returns as 3, 7.
        bar = next;
    }
    return {ids.begin(), ids.end()};
}

void IDSetTargetingData::WriteFields(DatabaseObject& object) const {
    object.SetField("SelectedComputerList", ListText());
}

std::string IDSetTargetingData::GetRelevance() const {
    return ListRelevance(ListText(), "computer id as string");
}

// Counts the room the vector has reserved, which can exceed the ids it holds.
std::size_t IDSetTargetingData::Size() const { return 12 + 4 * ids_.capacity(); }

std::string IDSetTargetingData::ListText() const {
    ListTextBuilder list;
    for (const std::uint32_t id : ids_) list.Add(std::to_string(id));
    return list.Take();
}
