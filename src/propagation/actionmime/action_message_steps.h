#pragma once
// The two halves that WriteActionMIME puts together: the header block (without the
// closing Content-Type) and the body parts, which go into the multipart writer that the
// Content-Type names. Same contract as WriteActionMIME.

#include <string_view>

#include "data/multipart/multipart_writer.h"
#include "propagation/actionmime/action_mime.h"

inline constexpr std::string_view kActionPartType = "application/x-corvane-itclient-action";

struct ActionMessageInputs {
    const IANANamedTextEncoding& encoding;
    const Action& action;
    ActionClients form;
    const ActionMessageTexts& texts;
    const CipherParameters* keyAndIV;
    const SecureParameters& secureParameters;
    const ActionGroupTies& group;
};

// Throws InvalidActionHeaderName for a name of the action's own header map that cannot be
// written.
void RequireWritableHeaderNames(const Action& action);
void WriteActionHeaderBlock(MessageReceiver& receiver, const ActionMessageInputs& inputs);
// The server's computer-group, management-rights and subscription actions: always in
// the legacy form, never reported on, without an analysis.
[[nodiscard]] bool IsServerSpecialAction(const Action& action);

// The parts between the multipart writer's Start and Finish.
void WriteActionParts(MultipartWriter& parts, const ActionMessageInputs& inputs);
