/*
 * Turns the three-way comparison into a strict less-than, so texts differing only in case are
 * equivalent keys.
 */
#include "model/utility/text_range_less.h"

#include "foundation/text/ascii_case.h"

bool TextRangeLess(std::string_view a, std::string_view b) noexcept {
    return CompareIgnoringCase(a, b) < 0;
}
