/*
 * Converts a script to the message encoding and feeds it to the body as lines. Shell scripts take
 * a longer chain that strips comments inside relevance substitutions.
 */
#include "propagation/actionmime/action_script_body.h"

#include <string>

#include "data/mime/line_maker.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "language/relevance/action_relevance_processor.h"
#include "language/relevance/action_substitution_maker.h"
#include "model/kinds/action_script_types.h"
#include "propagation/actionmime/action_relevance_comment_stripper.h"
#include "propagation/actionmime/header_value_forms.h"

void WriteActionScriptBody(LineReceiver& body, const ActionScript& script,
                           const IANANamedTextEncoding& encoding) {
    const std::string text = EncodeHeaderText(script.ScriptText, encoding);
    if (!IsShellMendule(script)) {
        LineMaker lines(body);
        ReceiveAllData(lines, text);
        return;
    }
    ActionRelevanceCommentStripper stripper;
    ActionRelevanceProcessor processor;
    // The chain is connected from its end: lines flow through the substitution maker and the
    // processor, whose relevance passes through the stripper, into the body.
    processor.ConnectRelevanceProcessor(stripper, body);
    ActionSubstitutionMaker substitutions;
    substitutions.SetDownstream(processor);
    LineMaker lines(substitutions);
    ReceiveAllData(lines, text);
}
