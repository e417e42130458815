#pragma once
// Comparison of URLs that treats a percent-escape ("%41") as the byte it stands for.
// Schemes compare exactly (case counts); segment parameters (from ";" or "?") compare
// byte for byte; everything else compares escape-aware, part by part.

#include <string_view>

#include "foundation/url/url_info.h"

bool URLInfosEqual(const URLInfo& a, const URLInfo& b);

// Equal when both texts yield the same bytes, a "%" with two hexadecimal digits of
// either case yielding the byte it encodes.
bool URLTextsEqualWithEscapes(std::string_view a, std::string_view b);
