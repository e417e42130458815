#pragma once
// Operations on URL texts (UTF-8) built on the URL parser and builder: a checked copy,
// equality and the ordering of URL-keyed maps, reference resolution, a one-segment
// relative URL, forcing "https", and reading "cid" URLs. Stateless; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/url/url_info.h"

// A URL text held a byte of 128 or more.
class URLNonAscii : public DebuggableException {};

// A copy of the text; throws URLNonAscii, copying nothing, for a non-ASCII byte.
std::string CopyURLText(std::string_view url);
// The text with every byte that is no part of a well-formed UTF-8 sequence written as a
// percent escape: a URL taken byte for byte from outside (a masthead's, a list's) becomes
// UTF-8 text that still names the same resource (URLsEqual to the bytes). Well-formed
// text comes back unchanged.
std::string EscapeIllFormedURLBytes(std::string_view url);
// Byte-identical texts are equal without parsing; others compare part by part, percent
// escapes taken as the bytes they stand for.
bool URLsEqual(std::string_view a, std::string_view b);
// The order of URL-keyed maps: a strict weak order whose equal URLs are exactly those
// that URLsEqual calls equal (CompareURLInfos); for URLs without escapes, unsigned byte
// order of their texts, an opaque URL's text ending before its fragment's "#".
bool URLLess(std::string_view a, std::string_view b);
std::string ResolveURLReference(std::string_view reference, std::string_view base);
// The segment encoded with the path-segment set, as a relative URL without "/".
std::string URLPathFromSegment(std::string_view segment);
// Whether ApplyHTTPSScheme replaces the URL's scheme by "https" or copies the URL as it is.
enum class SchemeRewrite { None, ToHTTPS };
std::string ApplyHTTPSScheme(std::string_view url, SchemeRewrite rewrite);
// Whether the URL's scheme is "cid", ignoring ASCII case.
bool IsCIDURL(const URLInfo& url);
// The text after the scheme's ":" up to any fragment, percent-decoded; throws
// NoSchemeError for a URL without a scheme.
void DecodeURLAfterScheme(const URLInfo& url, std::vector<char>& bytes);
