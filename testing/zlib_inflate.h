#pragma once
// Inflates one zlib stream with zlib's own inflate, as any reader of Ferrio's compressed
// bytes would. Throws std::runtime_error naming zlib's failure, also when the stream
// ends early or bytes follow its end.

#include <string>
#include <string_view>

namespace testing_support {

[[nodiscard]] std::string ZlibInflate(std::string_view zlibStream);

}  // namespace testing_support
