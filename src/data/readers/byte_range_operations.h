#pragma once
// Operations on (begin, end) byte spans into memory owned elsewhere: comparison and
// ordering by unsigned byte value, searching, splitting, building standard strings,
// normalising empty spans, joining, and lookup in a sorted table of names. A span with a
// null begin is empty. No locale is consulted; pure functions, any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/text/text_operations.h"

// One 0x00 byte in constant storage: the non-null address of normalised empty spans.
const char* StaticEmptyText();

bool EqualByteRanges(std::string_view a, std::string_view b);
// The order of text-keyed maps: the smaller byte at the first difference, else the shorter.
bool ByteRangeLess(std::string_view a, std::string_view b);
// The byte difference at the first difference, else -1, 1 or 0 by length.
int CompareBytes(std::string_view a, std::string_view b);
// As CompareBytes, but against an empty span: the length of a (or minus that of b).
std::int64_t CompareByteRanges(std::string_view a, std::string_view b);

bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool RangeContainsByte(std::string_view text, char byte);
// True for an empty part.
bool RangeContainsSubrange(std::string_view text, std::string_view part);
// Offsets of the non-overlapping occurrences, from the left; none for an empty pattern.
std::vector<std::size_t> FindAllOccurrences(std::string_view text, std::string_view pattern);
// The pieces between separators. An empty separator, or one longer than the text, gives
// the (trimmed) whole text, even empty.
std::vector<std::string_view> SplitOnSeparator(std::string_view text, std::string_view separator,
                                               PieceTrimming trimming, EmptyPieces empty);

std::string MakeStdString(std::string_view span);
// An empty span with a non-null begin becomes an empty span at StaticEmptyText.
std::string_view MakeSpanOrEmpty(std::string_view span);
// The range's bytes, or an empty span at StaticEmptyText when it has none.
std::string_view MakeSpanOrEmpty(const ConstByteRange& range);
std::size_t SumOfSpanLengths(std::span<const std::string_view> spans);
// Copies the spans one after another into the buffer, cut at its end; returns the
// unwritten rest of the buffer.
ByteRange CopySpans(char* begin, char* end, std::span<const std::string_view> spans);

struct SortedNameEntry {
    const char* key;  // NUL-terminated; null counts as the empty key
    std::uint32_t value;
};
// Binary search of entries sorted by CompareBytes of their keys; null when absent.
const std::uint32_t* FindInSortedNameTable(std::span<const SortedNameEntry> table,
                                           std::string_view key);
