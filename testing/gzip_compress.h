#pragma once
// Compresses bytes into one gzip member (zlib's deflate, default level), for the content
// server's gzip route. Throws std::runtime_error naming zlib's failure.

#include <string>
#include <string_view>

namespace testing_support {

[[nodiscard]] std::string GzipCompress(std::string_view bytes);

}  // namespace testing_support
