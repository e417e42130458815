#pragma once
// GenerateTargetingRelevance: one relevance expression from a clause set, each clause
// wrapped so that a client error in it counts as false, combined by the set's rule and
// tied to the client version (required 6.0.0.0 or later, or older clients let through).
// Throws NoSuchRetrievedPropertyID, UnableToGenerateRelevance, RequirementFailure for a
// bad match type or site, and the encoding's CharacterSetResult; after a failure the
// clause set is partly rewritten. One thread at a time per clause set.

#include <string_view>

#include "crypto/masthead/masthead_operator_list.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "model/digest/parsed_mendule_map.h"
#include "model/issuing/propagation_site.h"
#include "propagation/propertyrelevance/retrieved_property.h"
#include "propagation/propertyrelevance/targeting_clause_set.h"

// A property clause names a property that the table does not hold.
class NoSuchRetrievedPropertyID : public DebuggableException {};

// "Cannot add blank relevance clause." or "No such group name: {name}".
class UnableToGenerateRelevance : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

enum class ClientVersionRequirement { AnyVersion, Version6OrLater };

// Groups are looked up among those the site sees, other sites' groups allowed.
[[nodiscard]] TargetingRelevance GenerateTargetingRelevance(
    const ParsedMenduleMap& computerGroups, const RetrievedPropertyMap& properties,
    const MastheadOperatorList& operators, const PropagationSite& site, TargetingClauseSet& clauses,
    ClientVersionRequirement version, const IANANamedTextEncoding& encoding);
