#pragma once
// MenduleAction: one action of a parsed Mendule as the digest reading delivers it, kept
// only while a site loads. Owns every member and copies deeply; the success criteria
// and the settings are absent when the Mendule gives none. Values; any thread.

#include <string>
#include <vector>

#include "model/records/null_or.h"
#include "model/settings/action_settings.h"
#include "model/settings/success_criteria.h"
#include "model/utility/action_link_text.h"

// An action script and the MIME type that says how it runs.
struct ActionScript {
    std::string ScriptType;
    std::string ScriptText;

    friend bool operator==(const ActionScript&, const ActionScript&) = default;
};

struct MenduleAction {
    std::string ActionId;
    // The description split at its link: prefix, link text, suffix.
    ActionLinkText Description;
    ActionScript Script;
    NullOr<SuccessCriteria> Criteria;
    NullOr<ActionSettings> Settings;
};

// In the order in which the Mendule lists its actions.
using MenduleActionList = std::vector<MenduleAction>;
