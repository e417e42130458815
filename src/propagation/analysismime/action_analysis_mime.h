#pragma once
// WriteActionAnalysisMIME: the action-analysis message of one legacy action, written
// into the receiver from Start to Finish: its header fields, then a body of exactly one
// line. Only the applicability clause is converted into the message encoding; the rest
// is ASCII relevance written as UTF-8. Management-rights, computer-group, start and end
// actions have no analysis: RequirementFailure before anything is written. Throws
// CharacterSetResult, UnterminatedRelevanceComment and whatever the clause builders and
// the receiver throw; the receiver then holds a partial message. Caller's thread.

#include <optional>

#include "data/mime/message_receiver.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "propagation/actionrecord/action.h"
#include "propagation/grouprelevance/group_relevance.h"

void WriteActionAnalysisMIME(MessageReceiver& receiver, const IANANamedTextEncoding& encoding,
                             const Action& action, std::optional<ActionID> startActionID,
                             std::optional<ActionID> endActionID, const MemberActions& members);
