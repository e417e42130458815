#pragma once
// Whether a URL of a file list is normal and plain: a scheme of ASCII letters, "://", an
// authority of unreserved characters and ':' whose port, if any, is decimal within 32
// bits without a leading zero, and a path of unreserved characters and '/' without "."
// or ".." segments; no escapes, query or fragment. Percent-decoding and
// NormalizeURLPathEncoding give such a URL back unchanged, so most URLs of a list need
// neither.

#include <string_view>

bool IsNormalPlainURL(std::string_view url);
