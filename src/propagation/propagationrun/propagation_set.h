#pragma once
// The sites a propagation run changes, each once, in the order of propagation sites.
// A value; one thread at a time.

#include <set>

#include "model/issuing/propagation_site.h"
#include "propagation/propagationsites/propagation_site_order.h"

class PropagationSet {
public:
    // Keeps a copy unless an equal site is there.
    void AddSite(const PropagationSite& site) { sites_.insert(site); }
    [[nodiscard]] const std::set<PropagationSite>& GetSites() const { return sites_; }

private:
    std::set<PropagationSite> sites_;
};
