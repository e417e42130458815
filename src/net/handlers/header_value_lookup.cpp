/*
 * Searches a response head for a name, skips matches inside a line and cuts out the rest of the
 * matching line as a view, so the result stays valid only as long as the bytes of the head do.
 */
#include "net/handlers/header_value_lookup.h"

namespace {

bool StartsLine(std::string_view head, std::size_t position) {
    return position == 0 || head[position - 1] == '\r' || head[position - 1] == '\n';
}

}  // namespace

std::string_view FindHeaderValue(std::string_view head, std::string_view name) {
    if (name.empty()) return {};
    for (std::size_t found = head.find(name); found != std::string_view::npos;
         found = head.find(name, found + 1)) {
        if (!StartsLine(head, found)) continue;
        std::size_t begin = head.find_first_not_of(" \t", found + name.size());
        // Only blanks follow the name up to the end of the text. The empty view is taken at the
        // end of head, not default-made, so a present field keeps a non-null pointer.
        if (begin == std::string_view::npos) return head.substr(head.size(), 0);
        // For "content-range:\r\n", begin already sits on the CR, so end equals begin and the
        // value is empty.
        std::size_t end = head.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) end = head.size();
        return head.substr(begin, end - begin);
    }
    return {};
}
