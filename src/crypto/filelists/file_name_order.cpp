#include "crypto/filelists/file_name_order.h"

#include <algorithm>

#include "foundation/text/ascii_case.h"

int CompareFileNames(std::string_view a, std::string_view b) noexcept {
    // Equal bytes fold to equal bytes, so only what follows them needs folding.
    const std::size_t common = std::min(a.size(), b.size());
    const auto same = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin()).first -
        a.begin());
    return CompareIgnoringCase(a.substr(same), b.substr(same));
}
