#include "foundation/text/ascii_case.h"

#include <algorithm>

int CompareIgnoringCase(std::string_view a, std::string_view b) noexcept {
    const std::size_t common = std::min(a.size(), b.size());
    // Equal bytes fold to equal bytes, so folding starts at the first byte that differs as
    // it stands: names compared in sorted lists mostly share a long prefix.
    const auto same = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin()).first -
        a.begin());
    for (std::size_t i = same; i < common; ++i) {
        int difference = static_cast<unsigned char>(AsciiToLower(a[i])) -
                         static_cast<unsigned char>(AsciiToLower(b[i]));
        if (difference != 0) return difference;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) noexcept {
    return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string UpperCaseCopy(std::string_view text) {
    std::string copy(text);
    std::transform(copy.begin(), copy.end(), copy.begin(), AsciiToUpper);
    return copy;
}

std::string LowerCaseCopy(std::string_view text) {
    std::string copy(text);
    std::transform(copy.begin(), copy.end(), copy.begin(), AsciiToLower);
    return copy;
}

namespace {

template <char (*Fold)(char) noexcept>
void FoldInto(ConstByteRange& input, ByteRange& output) {
    // Counted first: writes through the output pointer could otherwise alias the ranges.
    std::size_t count = std::min(input.Size(), output.Size());
    std::transform(input.current, input.current + count, output.current, Fold);
    input.current += count;
    output.current += count;
}

}  // namespace

namespace Ascii {

void CaseLoweringFilter::Filter(ConstByteRange& input, ByteRange& output) {
    FoldInto<AsciiToLower>(input, output);
}

void CaseRaisingFilter::Filter(ConstByteRange& input, ByteRange& output) {
    FoldInto<AsciiToUpper>(input, output);
}

}  // namespace Ascii

Ascii::CaseLoweringFilter& GetCaseLoweringFilter() {
    static Ascii::CaseLoweringFilter filter;
    return filter;
}
