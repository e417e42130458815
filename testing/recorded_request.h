#pragma once
// What the loopback servers saw of one HTTP request: the request line, the header fields
// in the order and spelling received, the body, and for routes that ask for it the bytes
// the client sent on the connection after the response head. Plain values, copied out to
// tests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct HeaderField {
    std::string name;
    std::string value;
};
using HeaderFields = std::vector<HeaderField>;

// The value of the first field of that name (ASCII case-insensitive), if any.
[[nodiscard]] std::optional<std::string> FindField(const HeaderFields& fields,
                                                   std::string_view name);

struct RecordedRequest {
    // Connections are numbered from 1 in the order the server accepted them, so that a
    // test can tell a kept-alive connection from a new one.
    std::uint64_t connection = 0;
    std::string method{};
    std::string target{};
    unsigned version = 11;  // 10 for HTTP/1.0, 11 for HTTP/1.1
    HeaderFields headers{};
    std::string body{};
    std::string sentAfterHead{};
};

}  // namespace testing_support
