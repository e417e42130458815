/*
 * Thin operations that parse URL texts into URLInfo or URLEncodedData, let the URL library do the
 * work and return plain texts, bytes or answers. Comparison and scheme rewriting have shortcuts
 * that skip parsing altogether.
 */
#include "data/text/url_texts.h"

#include <algorithm>
#include <bitset>

#include "data/codecs/url_codec.h"
#include "foundation/base/utf_transcoding.h"
#include "foundation/text/ascii_case.h"
#include "foundation/url/url_comparison.h"
#include "foundation/url/url_encoded_data.h"
#include "foundation/url/url_resolution.h"

std::string CopyURLText(std::string_view url) {
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 128; })) {
        throw URLNonAscii();
    }
    return std::string(url);
}

std::string EscapeIllFormedURLBytes(std::string_view url) {
    // The set names the bytes to leave unescaped; being empty, it turns 0xE9 into "%e9".
    static const std::bitset<256> kEveryByteEscaped;
    std::string escaped;
    SplitAtIllFormedUTF8(
        url, [&escaped](std::string_view run) { escaped.append(run); },
        [&escaped](unsigned char byte) {
            const char stray = static_cast<char>(byte);
            escaped.append(URLEncodeText(&stray, &stray + 1, kEveryByteEscaped));
        });
    return escaped;
}

bool URLsEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return URLInfosEqual(URLInfo(a), URLInfo(b));
}

bool URLLess(std::string_view a, std::string_view b) {
    if (a == b) return false;
    return CompareURLInfos(URLInfo(a), URLInfo(b)) < 0;
}

std::string ResolveURLReference(std::string_view reference, std::string_view base) {
    // Passing URLInfo objects selects the URL library's overload, so this does not call itself.
    return ResolveURLReference(URLInfo(reference), URLInfo(base));
}

std::string URLPathFromSegment(std::string_view segment) {
    URLEncodedData url;
    url.GetPath().AppendSegment(segment).Commit();
    return url.ToText();
}

std::string ApplyHTTPSScheme(std::string_view url, SchemeRewrite rewrite) {
    // Returns before parsing, so even "::not a url::" is copied unchanged.
    if (rewrite == SchemeRewrite::None) return std::string(url);
    // The braces matter: with parentheses this line would declare a function.
    URLEncodedData data{URLInfo(url)};
    data.SetScheme("https");
    return data.ToText();
}

bool IsCIDURL(const URLInfo& url) {
    return url.HasScheme() && EqualIgnoringCase(url.GetScheme(), "cid");
}

void DecodeURLAfterScheme(const URLInfo& url, std::vector<char>& bytes) {
    // Throws for a missing scheme before the output is touched, so the caller's bytes then keep
    // their old content.
    const std::string_view text = url.GetTextAfterScheme();
    const std::string decoded = URLDecodeText(text.data(), text.data() + text.size());
    bytes.assign(decoded.begin(), decoded.end());
}
