#pragma once
// The header fields from which clients read an action's times and the texts of its user
// interface: start and end time, the pre-action message, the running message, the
// restart or shutdown afterwards, the user groups and the distribution period. Written
// in a fixed order into the header block that the caller has open; keeps nothing.
// Texts go out URL-encoded in the deployment encoding. Throws CharacterSetResult for a
// text the deployment encoding cannot hold and RequirementFailure for a group
// constraint of an unknown type; nothing is caught, and the caller discards the document.

#include <string_view>

#include "data/mime/message_receiver.h"
#include "propagation/actionrecord/action.h"

// Which clients a document is written for: legacy clients also read the message's
// title and text from header fields of their own.
enum class ActionClients { Modern, Legacy };

// The issuer's name is left out when empty.
void WriteActionUIHeaders(MessageReceiver& receiver, const Action& action, ActionClients clients,
                          std::string_view issuerName);
// "action-end-time" when the action has an end time.
void WriteActionEndTime(MessageReceiver& receiver, const Action& action);
// "action-use-utc" when the action's times are UTC.
void WriteActionUseUTC(MessageReceiver& receiver, const Action& action);
