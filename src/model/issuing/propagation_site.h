#pragma once
// The site a content item is propagated in: the master action site, the site of one
// operator, a custom site or a mailbox site. The values of the other types stay empty. A value;
// copies are deep; any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/customsites/custom_site_name.h"

enum class PropagationSiteType : std::int32_t {
    MasterActionSite = 0,
    Operator = 1,
    Custom = 2,
    Mailbox = 3,
};

class PropagationSite {
public:
    // The master action site.
    PropagationSite() = default;
    explicit PropagationSite(const CustomSiteName& customSite);
    [[nodiscard]] static PropagationSite ForOperator(std::string_view operatorName);
    [[nodiscard]] static PropagationSite ForMailbox(std::uint32_t mailboxID);

    [[nodiscard]] PropagationSiteType GetSiteType() const { return siteType_; }
    // Each throws RequirementFailure when the site is of another type.
    [[nodiscard]] const std::string& GetOperatorName() const;
    [[nodiscard]] const CustomSiteName& GetCustomSiteName() const;
    [[nodiscard]] std::uint32_t GetMailboxID() const;

private:
    PropagationSiteType siteType_ = PropagationSiteType::MasterActionSite;
    CustomSiteName customSite_;
    std::string operatorName_;
    std::uint32_t mailboxID_ = 0;
};
