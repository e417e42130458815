/*
 * Builds each kind of site by setting the type together with the one value that belongs to it, and
 * guards each accessor by that type. A caller therefore checks GetSiteType before asking for a
 * value.
 */
#include "model/issuing/propagation_site.h"

#include "foundation/log/requirement.h"

PropagationSite::PropagationSite(const CustomSiteName& customSite)
    : siteType_(PropagationSiteType::Custom), customSite_(customSite) {}

// Starts from a default site and changes the type and name; the name is copied, so the argument
// may end afterwards.
PropagationSite PropagationSite::ForOperator(std::string_view operatorName) {
    PropagationSite site;
    site.siteType_ = PropagationSiteType::Operator;
    site.operatorName_ = operatorName;
    return site;
}

PropagationSite PropagationSite::ForMailbox(std::uint32_t mailboxID) {
    PropagationSite site;
    site.siteType_ = PropagationSiteType::Mailbox;
    site.mailboxID_ = mailboxID;
    return site;
}

const std::string& PropagationSite::GetOperatorName() const {
    if (siteType_ != PropagationSiteType::Operator) {
        FailRequirement(__FILE__, __LINE__, "m_siteType == Operator");
    }
    // The reference points into this site and must not outlive it.
    return operatorName_;
}

const CustomSiteName& PropagationSite::GetCustomSiteName() const {
    if (siteType_ != PropagationSiteType::Custom) {
        FailRequirement(__FILE__, __LINE__, "m_siteType == Custom");
    }
    return customSite_;
}

std::uint32_t PropagationSite::GetMailboxID() const {
    if (siteType_ != PropagationSiteType::Mailbox) {
        FailRequirement(__FILE__, __LINE__, "m_siteType == Mailbox");
    }
    return mailboxID_;
}
