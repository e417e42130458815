#pragma once
// Computer groups in targeting: finding a group of the action site by name, which groups
// a site may target, and the relevance that tests membership. A group of an automatic
// kind (its targeting a search definition) is evaluated by the clients and is kept
// within the site it was issued in; the other groups are client settings that every site
// sees. Pure functions over the caller's records; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "crypto/masthead/masthead_operator_list.h"
#include "language/relevance/relevance_composition.h"
#include "model/conversion/parsed_mendule.h"
#include "model/digest/parsed_mendule_map.h"
#include "model/issuing/propagation_site.h"

// Whether a site may target automatic groups issued in other sites.
enum class OtherSiteGroups { Hidden, Allowed };
enum class GroupVisibility { Respected, Ignored };

// "__Group_0_" followed by the name.
[[nodiscard]] std::string GroupSettingName(std::string_view groupName);

[[nodiscard]] bool IsComputerGroupVisibleFromSite(const ParsedMendule& group,
                                                  const PropagationSite& site,
                                                  OtherSiteGroups otherSites);

// The first computer group, in the table's order, whose name equals the name ignoring
// ASCII case and that the site sees (unless visibility is ignored).
[[nodiscard]] std::optional<ParsedMenduleKey> FindComputerGroupByName(
    std::string_view name, const ParsedMenduleMap& computerGroups, const PropagationSite& site,
    OtherSiteGroups otherSites, GroupVisibility visibility);

// "member of group {id} of site {name}" for an automatic group, named by the site it was
// issued in on the clients (operators per the action site's list); else the test of the
// group's client setting, its name in the deployment encoding. Throws the encoding's
// CharacterSetResult and RequirementFailure for an invalid site.
[[nodiscard]] RelevanceText ComputerGroupRelevance(const ParsedMendule& group,
                                                   const MastheadOperatorList& operators);
