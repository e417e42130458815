#pragma once
// The action documents sent to clients: WriteActionDigest wraps one action in a
// "multipart/digest"; WriteActionMIME writes the action's message (header fields, then a
// "multipart/related" body with the script), in the modern or the legacy form. Both write
// from Start to Finish on the caller's thread and keep nothing. RequirementFailure (see
// below) and InvalidActionHeaderName come before writing; CharacterSetResult,
// UnterminatedRelevanceComment and the builders', cipher's and receiver's exceptions
// leave a partial document for the caller to discard.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/ciphers/encrypt_bytes.h"
#include "data/mime/message_receiver.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "propagation/actionrecord/action.h"
#include "propagation/grouprelevance/group_relevance.h"
#include "propagation/settingsheaders/action_ui_headers.h"

// A header name of the action's own header map that is not a field name (empty, a byte
// outside "!" to "~", or a colon) or is longer than the system's own MIME reader takes
// (47 bytes): written out it would change the header block or be lost on reading.
class InvalidActionHeaderName : public DebuggableException {};

// Secure action parameters by name (UTF-8), written encrypted in ascending name order.
using SecureParameters = std::map<std::string, std::string>;

// What the digest and the action message say about the action's origin and offer.
struct ActionMessageTexts {
    std::string_view issuerName;
    std::string_view distributorName;
    std::string_view offerDescription;
};

// The group ties of a component: its start and end actions and the member actions.
struct ActionGroupTies {
    std::optional<ActionID> startActionID;
    std::optional<ActionID> endActionID;
    MemberActions members;
};

// `clients` are those the server writes for; the digest still chooses the legacy form for
// the server's own special actions, and the modern one for offers and mailbox actions.
// RequirementFailure for a group component, or secure parameters without keyAndIV.
void WriteActionDigest(MessageReceiver& receiver, const IANANamedTextEncoding& encoding,
                       const Action& action, ActionClients clients, const ActionMessageTexts& texts,
                       const CipherParameters* keyAndIV, const SecureParameters& secureParameters);

// `form` is the form written, as the digest chose it. RequirementFailure for secure
// parameters without keyAndIV.
void WriteActionMIME(MessageReceiver& receiver, const IANANamedTextEncoding& encoding,
                     const Action& action, ActionClients form, const ActionMessageTexts& texts,
                     const CipherParameters* keyAndIV, const SecureParameters& secureParameters,
                     const ActionGroupTies& group);
