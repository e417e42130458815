#pragma once
// Comparison of URLs that treats a percent-escape ("%41") as the byte it stands for.
// Schemes compare exactly (case counts); segment parameters (from ";" or "?") compare
// byte for byte; everything else compares escape-aware, part by part. In schemes and
// parameters too, an escape of a byte of 128 or more counts as that byte: such a byte is
// no URL character, so its escape stands only for it, and a URL whose stray bytes were
// escaped (EscapeIllFormedURLBytes) still names its resource.
// An opaque URL's fragment counts for nothing.

#include <compare>
#include <string_view>

#include "foundation/url/url_info.h"

// A total order of the URLs' equivalence classes under URLInfosEqual, so that URL-keyed
// maps hold one key per URL: the URLs compare as sequences of bytes, escapes decoded,
// each separator of their structure ("/", "?", ...) sorting just before the same byte
// standing as data, an opaque URL without its fragment. For URLs without escapes this is
// unsigned byte order of their texts, an opaque URL's text ending before its "#": so
// "mailto:a#" sorts with "mailto:a", before "mailto:a!".
std::weak_ordering CompareURLInfos(const URLInfo& a, const URLInfo& b);
bool URLInfosEqual(const URLInfo& a, const URLInfo& b);
