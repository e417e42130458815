/*
 * Compares, searches, splits and copies byte spans. Apart from CopySpans, which writes into the
 * caller's buffer, the functions leave their input untouched, and several return views or pointers
 * into it, so that input must outlive the result. The ordering of CompareByteRanges is also the
 * one that the sorted name table must follow.
 */
#include "data/readers/byte_range_operations.h"

#include <algorithm>
#include <cstring>

namespace {

// Gives empty spans an address that is not null and stays valid for the whole program; the zero
// byte makes it a C string as well.
const char kEmptyText[1] = {0};

}  // namespace

const char* StaticEmptyText() { return kEmptyText; }

bool EqualByteRanges(std::string_view a, std::string_view b) { return a == b; }

bool ByteRangeLess(std::string_view a, std::string_view b) { return a < b; }

// Bytes count as unsigned, so 0x80 sorts after 0x7f whatever the sign of char. The first
// difference decides; with none, the shorter span comes first, so "ab" against "abc" gives -1.
int CompareBytes(std::string_view a, std::string_view b) {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        int difference = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (difference != 0) return difference;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Only the sign is an ordering; the size of the result varies in meaning. With one side empty it
// is the difference in length, so "" against "abc" gives -3, while "a" against "d" gives -3 from
// the byte values.
std::int64_t CompareByteRanges(std::string_view a, std::string_view b) {
    if (!a.empty() && !b.empty()) return CompareBytes(a, b);
    return static_cast<std::int64_t>(a.size()) - static_cast<std::int64_t>(b.size());
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return prefix.size() <= text.size() && text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return suffix.size() <= text.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool RangeContainsByte(std::string_view text, char byte) {
    return text.find(byte) != std::string_view::npos;
}

bool RangeContainsSubrange(std::string_view text, std::string_view part) {
    return part.empty() || text.find(part) != std::string_view::npos;
}

// Matches do not overlap, because the search resumes behind each one: "aa" in "aaaa" is found at 0
// and 2, not at 1. An empty pattern is turned away first, as it would match at the same offset
// forever.
std::vector<std::size_t> FindAllOccurrences(std::string_view text, std::string_view pattern) {
    std::vector<std::size_t> offsets;
    if (pattern.empty() || pattern.size() > text.size()) return offsets;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, at + pattern.size())) {
        offsets.push_back(at);
    }
    return offsets;
}

std::vector<std::string_view> SplitOnSeparator(std::string_view text, std::string_view separator,
                                               PieceTrimming trimming, EmptyPieces empty) {
    // A separator longer than the text cannot occur in it, so the text is a single piece.
    if (separator.size() > text.size()) {
        return {trimming == PieceTrimming::Whitespace ? TrimWhitespace(text) : text};
    }
    std::vector<std::string_view> pieces = SplitText(text, separator, trimming, empty);
    // Unlike SplitText, a text without the separator is a piece like any other here: an
    // empty one (only trimming can make it so) is dropped unless empty pieces are kept.
    if (!separator.empty() && empty == EmptyPieces::Drop && pieces.size() == 1 &&
        pieces.front().empty())
        pieces.clear();
    return pieces;
}

std::string MakeStdString(std::string_view span) {
    return span.data() == nullptr ? std::string() : std::string(span);
}

// A null span stays null, so callers can still tell it from an empty one; the overload for ranges
// makes no such distinction.
std::string_view MakeSpanOrEmpty(std::string_view span) {
    if (!span.empty() || span.data() == nullptr) return span;
    return std::string_view(kEmptyText, 0);
}

std::string_view MakeSpanOrEmpty(const ConstByteRange& range) {
    if (range.IsEmpty()) return std::string_view(kEmptyText, 0);
    return std::string_view(range.current, range.Size());
}

std::size_t SumOfSpanLengths(std::span<const std::string_view> spans) {
    std::size_t total = 0;
    for (std::string_view span : spans) total += span.size();
    return total;
}

// Returns the room left over. Spans that do not fit are cut silently: "abc" and "def" into 5 bytes
// give "abcde" and an empty rest. SumOfSpanLengths tells the size needed beforehand.
ByteRange CopySpans(char* begin, char* end, std::span<const std::string_view> spans) {
    ByteRange rest(begin, end);
    for (std::string_view span : spans) {
        std::size_t count = std::min(span.size(), rest.Size());
        // An empty span may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (count != 0) std::memcpy(rest.current, span.data(), count);
        rest.current += count;
    }
    return rest;
}

// Binary search over [low, high), which needs the table in ascending CompareByteRanges order. With
// keys a, c, e and the key e, middle is 1, then low becomes 2 and the next probe hits. Among equal
// keys it returns whichever it meets first; the pointer leads into the table itself.
const std::uint32_t* FindInSortedNameTable(std::span<const SortedNameEntry> table,
                                           std::string_view key) {
    std::size_t low = 0, high = table.size();
    while (low < high) {
        std::size_t middle = (low + high) / 2;
        const char* entryKey = table[middle].key;
        // A null key counts as empty, since a string_view cannot be built from a null C string;
        // such an entry therefore sorts first.
        std::int64_t order = CompareByteRanges(entryKey ? entryKey : "", key);
        if (order < 0) {
            low = middle + 1;
        } else if (order > 0) {
            high = middle;
        } else {
            return &table[middle].value;
        }
    }
    return nullptr;
}
