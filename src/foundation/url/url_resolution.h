#pragma once
// Reference resolution of RFC 3986 (section 5.2.2), in the strict form where a reference
// with a scheme inherits nothing from its base. Pure; any thread.

#include <string>

#include "foundation/url/url_info.h"

// The text of the URL that the reference names relative to the base.
std::string ResolveURLReference(const URLInfo& reference, const URLInfo& base);
