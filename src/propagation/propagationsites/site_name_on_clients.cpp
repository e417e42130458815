/*
 * Gives a propagation site the name that clients know it by, choosing the form by site type; the
 * operator list matters for operator sites alone.
 */
#include "propagation/propagationsites/site_name_on_clients.h"

#include "foundation/log/requirement.h"
#include "propagation/clientsites/client_site_name_builders.h"

std::string GetSiteName(const PropagationSite& site, const MastheadOperatorList& operators) {
    switch (site.GetSiteType()) {
        case PropagationSiteType::MasterActionSite:
            return MakeActionSiteName();
        case PropagationSiteType::Operator:
            // The name carries the sequence number, not the operator's name: an entry for "alice"
            // with sequence 3 gives "opsite3".
            return "opsite" +
                   std::to_string(operators.FindOperator(site.GetOperatorName()).sequence);
        case PropagationSiteType::Custom:
            return site.GetCustomSiteName().GetNormalizedName();
        case PropagationSiteType::Mailbox:
            return MakeMailboxSiteName(site.GetMailboxID());
    }
    FailRequirement(__FILE__, __LINE__, "site.IsMasterActionSite()");
}
