/*
 * Makes the clauses on the logged-on user and on the operator's whose text. A setting that is
 * absent, empty or unknown adds no restriction and gives "true".
 */
#include "propagation/legacyclauses/legacy_action_relevance.h"

RelevanceText MakeWhoseRelevance(const Action& action) {
    const std::string& whose = action.WhoseRelevance;
    // A text without its flag is ignored, and so is a flag without a text.
    if (action.Settings.HasWhose && !whose.empty()) return RelevanceText(whose);
    return RelevanceText("true");
}

RelevanceText MakeActiveUserRelevance(const Action& action) {
    switch (action.Settings.ActiveUserRequirement) {
        case ActiveUserRequirement::RequireUser:
            return RelevanceText("exists current user");
        case ActiveUserRequirement::RequireNoUser:
            return RelevanceText("not exists current user");
        default:
            return RelevanceText("true");
    }
}
