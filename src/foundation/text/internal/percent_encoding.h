#pragma once
// Percent-encoding of URL parts inside the foundation: bytes of the kept set are copied,
// every other byte becomes "%" and two lower-case hexadecimal digits.

#include <bitset>
#include <string>
#include <string_view>

namespace percent_encoding {

void AppendEncoded(std::string& output, std::string_view text, const std::bitset<256>& kept);

}  // namespace percent_encoding
