#pragma once
// Dot-segment removal of RFC 3986 (section 5.2.4): the path with its "." and ".."
// segments taken out, as reference resolution and URL composition need. Pure; any thread.

#include <string>
#include <string_view>

// "/a/b/c/./../../g" gives "/a/g"; "mid/content=5/../6" gives "mid/6".
std::string RemoveDotSegments(std::string_view path);
