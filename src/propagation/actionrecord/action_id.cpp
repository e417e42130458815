/*
 * Writes IDs as decimal text; no ID formats as empty, so empty text means no separator is due.
 */
#include "propagation/actionrecord/action_id.h"

std::string FormatActionID(ActionID id) { return std::to_string(id.value); }

std::string JoinActionIDs(const ActionIDSet& ids, std::string_view separator) {
    std::string text;
    for (const ActionID id : ids) {
        if (!text.empty()) text += separator;
        text += FormatActionID(id);
    }
    return text;
}
