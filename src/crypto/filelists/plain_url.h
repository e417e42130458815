#pragma once
// Whether a URL of a file list is normal and plain: a scheme of ASCII letters, "://", an
// authority of unreserved characters and ':', and a path of unreserved characters and
// '/', without escapes, query or fragment. Percent-decoding and NormalizeURLPathEncoding
// give such a URL back unchanged, so most URLs of a list need neither.

#include <string_view>

bool IsNormalPlainURL(std::string_view url);
