#pragma once
// ASCII case folding: only A-Z and a-z change case; every other byte, and every byte
// from 0x80 up, stays as it is. Comparisons ignoring case fold through the lowering
// table. Everything here is stateless and may be used on any thread.

#include <string>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"

// Inline: parsers fold every byte of names through them.
inline char AsciiToLower(char byte) noexcept {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}
inline char AsciiToUpper(char byte) noexcept {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

// Three-way comparison after lowering: the difference of the first folded bytes that
// differ; on a common prefix -1 when a is shorter, 1 when b is shorter, else 0.
int CompareIgnoringCase(std::string_view a, std::string_view b) noexcept;
bool EqualIgnoringCase(std::string_view a, std::string_view b) noexcept;
// Whether text begins with prefix, ignoring ASCII case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) noexcept;
std::string UpperCaseCopy(std::string_view text);
std::string LowerCaseCopy(std::string_view text);

namespace Ascii {

// Copies bytes from input to output through the lowering (raising) table until either
// range is used up. Stateless: always flushed.
class CaseLoweringFilter : public DataFilter {
public:
    void Filter(ConstByteRange& input, ByteRange& output) override;
};

class CaseRaisingFilter : public DataFilter {
public:
    void Filter(ConstByteRange& input, ByteRange& output) override;
};

}  // namespace Ascii

// The process-wide lowering filter, created on first use.
Ascii::CaseLoweringFilter& GetCaseLoweringFilter();
