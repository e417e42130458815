/*
 * Reads computer names from lines of text, writes them back in the set's byte order, and builds a
 * relevance from their lower-case forms.
 */
#include "model/targeting/name_set_targeting.h"

#include <algorithm>

#include "foundation/charset/utf8_case.h"
#include "model/targeting/list_relevance.h"

std::set<std::string> ReadNameListText(std::string_view text) {
    std::set<std::string> names;
    std::size_t at = 0;
    for (;;) {
        // This skip also passes over line breaks, which is how blank lines vanish and how the loop
        // moves on from the end of a name.
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos) return names;
        // The last line may have no break; min then turns npos into the text's size.
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        names.emplace(text.substr(at, end - at));
        at = end;
    }
}

void NameSetTargetingData::WriteFields(DatabaseObject& object) const {
    std::string text;
    for (auto name = names_.begin(); name != names_.end(); ++name) {
        if (name != names_.begin()) text += "\r\n";
        text += *name;
    }
    object.SetField("TargetByListText", text);
}

std::string NameSetTargetingData::GetRelevance() const {
    ListTextBuilder list;
    // "PC1" and "pc1" are separate names in the set, so both add the item "pc1".
    for (const std::string& name : names_) list.Add(ToLowerCaseUTF8(name));
    return ListRelevance(list.Take(), "computer name as lowercase");
}

std::size_t NameSetTargetingData::Size() const {
    std::size_t size = 8 + 80 * names_.size();
    for (const std::string& name : names_) size += name.size();
    return size;
}
