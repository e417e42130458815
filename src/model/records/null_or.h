#pragma once
// Optional values of content records. An absent value and a present empty text are
// different states and stay so through every copy, assignment and read-back; copies
// never share the held value. Header-only values; any thread.

#include <optional>
#include <string>
#include <string_view>

template <typename T>
using NullOr = std::optional<T>;

using NullOrText = NullOr<std::string>;
using OptionalTextView = std::optional<std::string_view>;

// A view given as a byte range: a null begin means absent; any other range, also an
// empty one, is a present text.
[[nodiscard]] inline OptionalTextView TextViewOfRange(const char* begin, const char* end) {
    if (begin == nullptr) return std::nullopt;
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

[[nodiscard]] inline NullOrText MakeNullOrText(OptionalTextView view) {
    if (!view) return std::nullopt;
    return std::string(*view);
}

// A view of the stored text (absent when the text is absent), valid while it lives.
[[nodiscard]] inline OptionalTextView ViewOfNullOrText(const NullOrText& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}
