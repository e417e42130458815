#include "foundation/text/outside_text.h"

namespace {

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

}  // namespace

std::string QuoteOutsideText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t cut = limit;
    // A UTF-8 character is at most four bytes: never step back further than its start.
    for (std::size_t step = 0; step < 3 && cut > 0 && IsContinuationByte(text[cut]); ++step) {
        --cut;
    }
    std::string quoted(text.substr(0, cut));
    quoted += "... (";
    quoted += std::to_string(text.size());
    quoted += " bytes)";
    return quoted;
}
