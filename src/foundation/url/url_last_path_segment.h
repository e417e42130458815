#pragma once
// The last segment of a URL's path, as written (no decoding): a gather address's site
// name. Empty when the URL has no path or its path has no segment. Any thread.

#include <string>
#include <string_view>

std::string LastURLPathSegment(std::string_view url);
