#include "propagation/propagationsites/site_name_on_clients.h"

#include "foundation/log/requirement.h"

std::string GetSiteName(const PropagationSite& site, const MastheadOperatorList& operators) {
    switch (site.GetSiteType()) {
        case PropagationSiteType::MasterActionSite:
            return "actionsite";
        case PropagationSiteType::Operator:
            return "opsite" +
                   std::to_string(operators.FindOperator(site.GetOperatorName()).sequence);
        case PropagationSiteType::Custom:
            return site.GetCustomSiteName().GetNormalizedName();
    }
    FailRequirement(__FILE__, __LINE__, "site.IsMasterActionSite()");
}
