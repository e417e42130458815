/*
 * Supplies the strict orderings by which ordered containers tell paths and digests apart.
 */
#include "history/downloadcache/cache_entry.h"

#include <string_view>
#include <tuple>

#include "foundation/text/ascii_case.h"

bool CachePathLess::operator()(const FileLocation& left, const FileLocation& right) const {
    const int folded = CompareIgnoringCase(left.GetText(), right.GetText());
    if (folded != 0) return folded < 0;
    // Without this tie-break a set would treat "A" and "a" as one path and drop the second.
    return left.GetText() < right.GetText();
}

bool HashValueLess::operator()(const OpenSSLHashValue& left, const OpenSSLHashValue& right) const {
    const auto key = [](const OpenSSLHashValue& value) {
        // A digest without an algorithm gets 0 in place of an NID, so GetAlgorithmNID is not
        // called for it.
        const int nid = value.HasAlgorithm() ? value.GetAlgorithmNID() : 0;
        return std::make_tuple(nid, std::string_view(value.Bytes(), value.Length()));
    };
    return key(left) < key(right);
}
