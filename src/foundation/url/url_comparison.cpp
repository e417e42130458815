#include "foundation/url/url_comparison.h"

#include "foundation/text/escape_codec.h"
#include "foundation/url/url_path_segment_iterator.h"

namespace {

// The byte at text[at], an escape counting as the byte it encodes; advances at.
int NextByte(std::string_view text, std::size_t& at) {
    const EscapedUnit unit = FirstEscapedUnit(text.substr(at), kURLEscapes, EscapedTextEnd::Final);
    at += unit.length;
    return static_cast<unsigned char>(unit.byte);
}

bool PathsEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    bool aRooted = !a.empty() && a.front() == '/';
    bool bRooted = !b.empty() && b.front() == '/';
    if (aRooted != bRooted) return false;
    URLPathSegmentIterator left(a);
    URLPathSegmentIterator right(b);
    left.StartAtFirst();
    right.StartAtFirst();
    for (; !left.IsDone() && !right.IsDone(); left.Next(), right.Next()) {
        if (!URLTextsEqualWithEscapes(left.Current().Name(), right.Current().Name())) return false;
        if (left.Current().Parameters() != right.Current().Parameters()) return false;
    }
    return left.IsDone() && right.IsDone();
}

}  // namespace

bool URLTextsEqualWithEscapes(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (NextByte(a, i) != NextByte(b, j)) return false;
    }
    return i == a.size() && j == b.size();
}

bool URLInfosEqual(const URLInfo& a, const URLInfo& b) {
    if (a.HasScheme() != b.HasScheme()) return false;
    if (a.HasScheme() && a.GetScheme() != b.GetScheme()) return false;
    if (a.IsOpaque() != b.IsOpaque()) return false;
    if (a.IsOpaque()) {
        return URLTextsEqualWithEscapes(a.GetSchemeSpecificPart(), b.GetSchemeSpecificPart());
    }
    if (a.HasAuthority() != b.HasAuthority()) return false;
    if (a.HasAuthority() && !URLTextsEqualWithEscapes(a.GetAuthority(), b.GetAuthority())) {
        return false;
    }
    if (a.HasPath() != b.HasPath()) return false;
    if (a.HasPath() && !PathsEqual(a.GetPath(), b.GetPath())) return false;
    if (a.HasQuery() != b.HasQuery()) return false;
    if (a.HasQuery() && !URLTextsEqualWithEscapes(a.GetQuery(), b.GetQuery())) return false;
    if (a.HasFragment() != b.HasFragment()) return false;
    return !a.HasFragment() || URLTextsEqualWithEscapes(a.GetFragment(), b.GetFragment());
}
