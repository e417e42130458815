#pragma once
// The order of propagation sites, the key order of every set and map of sites: by type
// (master action site, operator, custom), then operator sites by operator name and
// custom sites by name, byte by byte with a text before every longer text it begins.
// Master action sites are all equal. Stateless; any thread.

#include "model/issuing/propagation_site.h"

[[nodiscard]] bool operator<(const PropagationSite& a, const PropagationSite& b);
