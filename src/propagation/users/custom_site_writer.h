#pragma once
// The writers of custom sites (CUSTOM_SITE_WRITERS rows): each writer's authorisation
// by each server, and the map of writers by site name and masthead user name. Plain
// values, copied freely; one thread at a time.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "model/customsites/custom_site_name.h"
#include "propagation/users/user_name_order.h"

// One server's authorisation of a writer.
struct WriterCertificate {
    bool isOwner = false;
    std::optional<std::int32_t> authorizingMasterOperatorId;
    std::optional<std::int32_t> authorizingOwnerId;
    std::string certificate;
    std::string supportingCertificates;
};

struct CustomSiteWriterInfo {
    CustomSiteName siteName;
    std::string mastheadUsername;
    // By server ID.
    std::map<std::uint8_t, WriterCertificate> certificates;
};

using CustomSiteWritersOfSite = std::map<std::string, CustomSiteWriterInfo, UserNameLess>;
// By the site name as stored, then by masthead user name.
using CustomSiteWriterMap = std::map<std::string, CustomSiteWritersOfSite, UserNameLess>;
