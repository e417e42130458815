#pragma once
// The "{name}" template engine. A FormatTextRecord pairs the key (the template as the
// code wrote it) with the text to expand (the key itself, or an override of it). Every
// occurrence of a variable in the key takes the next value, in order; the text's
// variables are then filled by name, so an override may reorder, repeat or omit them.
// "{_obrace}", "{_cbrace}", "{_tab}", "{_crlf}", "{_cr}" and "{_lf}" are built in.
// Records hold ranges, not copies: build and format within one expression. Any thread.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "foundation/base/const_data.h"
#include "foundation/base/debuggable_exception.h"

// A "{" without a "}" after it.
class BadFormatStringError : public DebuggableException {};
// An empty variable name, or a byte other than a letter, digit or "_" after the first.
class ImproperFormatVariableName : public DebuggableException {};
// An unknown built-in name, or a name in the text that the key does not bind.
class UndefinedFormatVariable : public DebuggableException {};
// The key has more variable occurrences than values were given.
class TooManyFormatArguments : public DebuggableException {};
// Values are left after the key's last variable.
class TooFewFormatArguments : public DebuggableException {};

template <std::size_t N>
class FormatArguments;

class FormatTextRecord {
public:
    constexpr FormatTextRecord(std::string_view key, std::string_view text)
        : key_(key), text_(text) {}

    constexpr std::string_view Key() const noexcept { return key_; }
    constexpr std::string_view Text() const noexcept { return text_; }

    FormatArguments<1> Append(std::string_view value) const;
    FormatArguments<1> Append(const AutoUString<UTF8>& value) const;
    template <std::size_t M>
    FormatArguments<1> Append(const ConstData<M>& value) const;

private:
    std::string_view key_;
    std::string_view text_;
};

// A template record followed by N values in the order they were appended.
template <std::size_t N>
class FormatArguments {
public:
    FormatArguments(const FormatTextRecord& format, const std::array<std::string_view, N>& values)
        : format_(format), values_(values) {}

    FormatArguments<N + 1> Append(std::string_view value) const {
        std::array<std::string_view, N + 1> values;
        for (std::size_t i = 0; i < N; ++i) values[i] = values_[i];
        values[N] = value;
        return FormatArguments<N + 1>(format_, values);
    }
    FormatArguments<N + 1> Append(const AutoUString<UTF8>& value) const {
        return Append(value.view());
    }
    template <std::size_t M>
    FormatArguments<N + 1> Append(const ConstData<M>& value) const {
        return Append(value.view());
    }

    const FormatTextRecord& Format() const noexcept { return format_; }
    std::span<const std::string_view> Values() const noexcept { return values_; }

private:
    FormatTextRecord format_;
    std::array<std::string_view, N> values_;
};

inline FormatArguments<1> FormatTextRecord::Append(std::string_view value) const {
    return FormatArguments<1>(*this, {value});
}
inline FormatArguments<1> FormatTextRecord::Append(const AutoUString<UTF8>& value) const {
    return Append(value.view());
}
template <std::size_t M>
FormatArguments<1> FormatTextRecord::Append(const ConstData<M>& value) const {
    return Append(value.view());
}

// The template as the code wrote it, without the override lookup.
constexpr FormatTextRecord LiteralFormatText(std::string_view literal) {
    return FormatTextRecord(literal, literal);
}

// Binds the values against the key and expands the text.
AutoUString<UTF8> FormatText(const FormatTextRecord& format,
                             std::span<const std::string_view> values = {});
template <std::size_t N>
AutoUString<UTF8> FormatText(const FormatArguments<N>& arguments) {
    return FormatText(arguments.Format(), arguments.Values());
}

// Arbitrary text made fit to stand where a template is expected: TAB, LF, CR LF, CR and
// the braces are written as built-in variables. Text without them is used in place.
class EscapedFormatText {
public:
    explicit EscapedFormatText(std::string_view text);
    EscapedFormatText(const EscapedFormatText&) = delete;
    EscapedFormatText& operator=(const EscapedFormatText&) = delete;

    std::string_view view() const noexcept { return result_; }
    FormatTextRecord AsLiteral() const noexcept { return LiteralFormatText(result_); }

private:
    AutoUString<UTF8> escaped_;
    std::string_view result_;
};
