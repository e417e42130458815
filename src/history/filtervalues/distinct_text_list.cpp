/*
 * Lets the set reject duplicates and the vector keep order.
 */
#include "history/filtervalues/distinct_text_list.h"

void DistinctTextList::Add(std::string_view value) {
    const auto [position, inserted] = listed_.emplace(value);
    if (inserted) values_.push_back(*position);
}
