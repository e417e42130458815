#pragma once
// The name of a propagation site on the clients: "actionsite" for the master action
// site, "opsite" and the ":seq=" number of the operator's entry in the master action
// site's masthead operator list (0 when the operator has none; database names compared
// ignoring ASCII case), the normalised name of a custom site. A new UTF-8 text; no
// state; any thread.

#include <string>

#include "crypto/masthead/masthead_operator_list.h"
#include "model/issuing/propagation_site.h"

[[nodiscard]] std::string GetSiteName(const PropagationSite& site,
                                      const MastheadOperatorList& operators);
