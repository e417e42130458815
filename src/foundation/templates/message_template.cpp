/*
 * Expands templates in two passes over one kind of scanner. Bind walks the key, hands each
 * variable occurrence the next value and sorts the pairs by name; FormatText then walks the text
 * and looks each name up among those pairs, so an error in the key is thrown before the text is
 * read. Names that begin with an underscore come from a fixed table and take no value.
 * EscapedFormatText goes the other way and writes special characters as those built-in names.
 */
#include "foundation/templates/message_template.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/base/character_class.h"

namespace {

struct BuiltInVariable {
    std::string_view name;
    std::string_view text;
};

// Sorted by name for the binary search.
constexpr BuiltInVariable kBuiltIns[] = {
    {"_cbrace", "}"}, {"_cr", "\r"},    {"_crlf", "\r\n"},
    {"_lf", "\n"},    {"_obrace", "{"}, {"_tab", "\t"},
};

std::string_view BuiltInText(std::string_view name) {
    auto found = std::lower_bound(
        std::begin(kBuiltIns), std::end(kBuiltIns), name,
        [](const BuiltInVariable& entry, std::string_view wanted) { return entry.name < wanted; });
    if (found == std::end(kBuiltIns) || found->name != name) throw UndefinedFormatVariable();
    return found->text;
}

// A cursor over a template, yielding literal pieces and variable names in turn.
class FormatTextScanner {
public:
    explicit FormatTextScanner(std::string_view text) : rest_(text) {}

    struct Piece {
        bool isVariable;
        std::string_view text;  // the literal, or the name between the braces
    };

    bool Next(Piece& piece) {
        if (rest_.empty()) return false;
        if (rest_[0] != '{') {
            // find gives npos when no brace is left, and min turns that into the rest of the text.
            // A } outside a variable is plain text, so x} is one literal.
            std::size_t brace = std::min(rest_.find('{'), rest_.size());
            piece = {false, rest_.substr(0, brace)};
            rest_.remove_prefix(brace);
            return true;
        }
        // The name runs to the first }, and a { inside it is kept: {{b} yields the name {b.
        std::size_t close = rest_.find('}', 1);
        if (close == std::string_view::npos) throw BadFormatStringError();
        piece = {true, rest_.substr(1, close - 1)};
        rest_.remove_prefix(close + 1);
        return true;
    }

private:
    std::string_view rest_;
};

using Binding = std::pair<std::string_view, std::string_view>;  // (name, value)

// Pairs each variable occurrence of the key with the next value, sorted by name, then
// value. `pairs` has room for one pair per value.
void Bind(std::string_view key, std::span<const std::string_view> values,
          std::span<Binding> pairs) {
    FormatTextScanner scanner(key);
    FormatTextScanner::Piece piece;
    std::size_t next = 0;
    while (scanner.Next(piece)) {
        if (!piece.isVariable) continue;
        std::string_view name = piece.text;
        if (name.empty()) throw ImproperFormatVariableName();
        if (name[0] == '_') {
            // Called only for its exception: an unknown built-in in the key fails here even if the
            // text leaves it out.
            BuiltInText(name);
            continue;
        }
        const CharacterClass& word = GetAsciiWordSet();
        // The first byte is not checked, so {-b} binds while {a-b} throws.
        if (!std::all_of(name.begin() + 1, name.end(), [&](char c) { return word.Contains(c); })) {
            throw ImproperFormatVariableName();
        }
        if (next == values.size()) throw TooManyFormatArguments();
        pairs[next] = Binding(name, values[next]);
        ++next;
    }
    if (next != values.size()) throw TooFewFormatArguments();
    // Repeated names end up side by side with the smallest value first, and BoundValue returns
    // that one: {x} and {x} with t, s gives s and s.
    std::sort(pairs.begin(), pairs.end());
}

std::string_view BoundValue(std::span<const Binding> pairs, std::string_view name) {
    auto found = std::lower_bound(
        pairs.begin(), pairs.end(), name,
        [](const Binding& pair, std::string_view wanted) { return pair.first < wanted; });
    if (found == pairs.end() || found->first != name) throw UndefinedFormatVariable();
    return found->second;
}

}  // namespace

AutoUString<UTF8> FormatText(const FormatTextRecord& format,
                             std::span<const std::string_view> values) {
    // Records are short: their pairs live on the stack, so only the output is allocated.
    std::array<Binding, 32> local;
    // Up to 32 values use the local array and the vector stays empty; 33 values make it 33 long,
    // and it is used instead.
    std::vector<Binding> large(values.size() > local.size() ? values.size() : 0);
    std::span<Binding> pairs =
        large.empty() ? std::span<Binding>(local.data(), values.size()) : std::span<Binding>(large);
    Bind(format.Key(), values, pairs);

    // An estimate only: with the text {a}{a} and a 10-byte value it is 16, while the output takes
    // 20 bytes.
    std::size_t expected = format.Text().size();
    for (std::string_view value : values) expected += value.size();
    AutoUString<UTF8> output;
    output.ResetForLength(0, expected);

    FormatTextScanner scanner(format.Text());
    FormatTextScanner::Piece piece;
    while (scanner.Next(piece)) {
        if (!piece.isVariable) {
            output.Append(piece.text);
        } else if (piece.text.empty()) {
            throw ImproperFormatVariableName();
        } else if (piece.text[0] == '_') {
            output.Append(BuiltInText(piece.text));
        } else {
            // The value goes in as it is and is not scanned, so braces inside it stay in the
            // output.
            output.Append(BoundValue(pairs, piece.text));
        }
    }
    return output;
}

// result_ begins as a view of the caller's text and stays so when nothing needs escaping, so that
// text must outlive this object.
EscapedFormatText::EscapedFormatText(std::string_view text) : result_(text) {
    if (text.find_first_of("\t\n\r{}") == std::string_view::npos) return;
    escaped_.ResetForLength(0, text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            case '\t':
                escaped_.Append("{_tab}");
                break;
            case '\n':
                escaped_.Append("{_lf}");
                break;
            case '{':
                escaped_.Append("{_obrace}");
                break;
            case '}':
                escaped_.Append("{_cbrace}");
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') {
                    escaped_.Append("{_crlf}");
                    ++i;
                } else {
                    escaped_.Append("{_cr}");
                }
                break;
            default:
                escaped_.Append(text.substr(i, 1));
        }
    }
    result_ = escaped_.view();
}
