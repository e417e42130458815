#pragma once
// The relevance that ties the components of a multiple-action group together in the
// legacy action message, naming the other components by their action IDs: which
// components one waits for, its constraint relevance and its applicability. Member
// actions map each member's ID to its relevance and are walked in ascending ID order.
// New UTF-8 texts; no state; inputs unchanged. A missing start or end ID where one is
// needed is a RequirementFailure. Any thread.

#include <map>
#include <optional>
#include <string>

#include "language/relevance/relevance_composition.h"
#include "propagation/actionrecord/action.h"
#include "propagation/actionrecord/action_id.h"

// Each member action's relevance text by its ID.
using MemberActions = std::map<ActionID, std::string>;

// The components this one waits for: none for the start action, every member for the
// end action, the start action (when known) for any other.
[[nodiscard]] ActionIDSet GetConstraintActionIDs(const Action& action,
                                                 std::optional<ActionID> startActionID,
                                                 std::optional<ActionID> endActionID,
                                                 const MemberActions& members);
// "true" for an action outside a group; otherwise the conjunction of a clause per
// awaited component and the start action's member clause or a sub-action's start/end
// clause. A sub-action needs both IDs; an end action without members fails.
RelevanceText MakeActionConstraintRelevance(const Action& action,
                                            std::optional<ActionID> startActionID,
                                            std::optional<ActionID> endActionID,
                                            const MemberActions& members);
// Some member is relevant and held back by a constraint of its own; "false" without
// members.
RelevanceText MakeMemberConstraintRelevance(const MemberActions& members);
// The start action has run since the end action last ran.
RelevanceText MakeStartEndRelevance(ActionID startActionID, ActionID endActionID);
// When the component applies. Start and end actions need both IDs.
RelevanceText MakeGroupRelevance(const Action& action, std::optional<ActionID> startActionID,
                                 std::optional<ActionID> endActionID, const MemberActions& members);
