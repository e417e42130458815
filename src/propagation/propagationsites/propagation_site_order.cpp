/*
 * Compares sites by type first, then by the name or mailbox number belonging to that type; a type
 * outside the four cases ends in FailRequirement.
 */
#include "propagation/propagationsites/propagation_site_order.h"

#include "foundation/log/requirement.h"

bool operator<(const PropagationSite& a, const PropagationSite& b) {
    if (a.GetSiteType() != b.GetSiteType()) return a.GetSiteType() < b.GetSiteType();
    switch (a.GetSiteType()) {
        case PropagationSiteType::MasterActionSite:
            // Neither comes before the other, so a set keeps a single master action site.
            return false;
        case PropagationSiteType::Operator:
            return a.GetOperatorName() < b.GetOperatorName();
        case PropagationSiteType::Custom:
            return a.GetCustomSiteName().GetName() < b.GetCustomSiteName().GetName();
        case PropagationSiteType::Mailbox:
            return a.GetMailboxID() < b.GetMailboxID();
    }
    FailRequirement(__FILE__, __LINE__, "false");
}
