#pragma once
// WriteActionScriptBody: the action script as the body lines of its message. A shell
// script's relevance substitutions lose their comments on the way (brace escapes stay as
// written); any other script goes out line for line. The script is UTF-8 and is
// converted into the message encoding first. The body receiver is started and finished
// here. Throws CharacterSetResult, UnterminatedRelevanceComment (a comment left open in
// a substitution) and whatever the body receiver throws.

#include "data/mime/line_receiver.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "model/records/mendule_action.h"

void WriteActionScriptBody(LineReceiver& body, const ActionScript& script,
                           const IANANamedTextEncoding& encoding);
