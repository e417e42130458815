#pragma once
// Reference resolution and dot-segment removal of RFC 3986 (sections 5.2.2 and 5.2.4),
// in the strict form where a reference with a scheme inherits nothing from its base.

#include <string>
#include <string_view>

#include "foundation/url/url_info.h"

// The text of the URL that the reference names relative to the base.
std::string ResolveURLReference(const URLInfo& reference, const URLInfo& base);
// "/a/b/c/./../../g" gives "/a/g"; "mid/content=5/../6" gives "mid/6".
std::string RemoveDotSegments(std::string_view path);
