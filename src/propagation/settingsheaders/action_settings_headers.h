#pragma once
// The header fields from which clients of the modern action documents read how an
// action runs: the minimum client version, the report criteria, its constraints,
// retries and reapplication, the offer and locking. Written in a fixed order into the
// header block that the caller has open; keeps nothing. Throws CharacterSetResult for
// a text the message or deployment encoding cannot hold, RequirementFailure for an
// interval choice outside the known list and InvalidDay for a day outside 0 to 6;
// nothing is caught, and the caller discards the document.

#include <string_view>

#include "data/mime/message_receiver.h"
#include "foundation/grammar/version_number.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "propagation/actionrecord/action.h"

// The version that the action's script needs is raised to 7.0.0.0, or to 8.0.0.0 for
// times in UTC. The distributor's name (written as it is) counts only for a mailbox
// action, the offer's description only for an offer.
void WriteActionSettingsHeaders(MessageReceiver& receiver,
                                const IANANamedTextEncoding& messageEncoding, const Action& action,
                                const VersionNumber& minimumClientVersion,
                                std::string_view distributorName,
                                std::string_view offerDescription);
