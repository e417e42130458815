#pragma once
// Which computers a site-subscription action is for: every computer, those a clause set
// of properties and groups selects (evaluated against the master action site's
// properties and groups, clients 6.0.0.0 and later), or none. Relevance results are new
// UTF-8 texts. Kind 3 throws what reading the action site's masthead, properties and
// groups throws and what GenerateTargetingRelevance throws; the caller's clause set is
// left unchanged. The context's thread only.

#include <cstdint>
#include <string_view>

#include "crypto/masthead/masthead.h"
#include "language/relevance/relevance_composition.h"
#include "propagation/propagationrun/propagation_context.h"
#include "propagation/propertyrelevance/targeting_clause_set.h"

inline constexpr std::int32_t kTargetEveryComputer = 0;
inline constexpr std::int32_t kTargetSelectedComputers = 3;

// Any kind other than these two targets no computer.
struct SubscriptionTargeting {
    std::int32_t kind = kTargetEveryComputer;
    TargetingClauseSet clauses;
};

[[nodiscard]] RelevanceText MakeTargetingRelevance(const PropagationContext& context,
                                                   const SubscriptionTargeting& targeting);

// The targeting relevance AND the site's own "x-relevant-when" AND the extra relevance,
// an empty or "true" operand dropped.
[[nodiscard]] RelevanceText MakeSubscriptionRelevance(const PropagationContext& context,
                                                      const Masthead& masthead,
                                                      const SubscriptionTargeting& targeting,
                                                      std::string_view extraRelevance);
