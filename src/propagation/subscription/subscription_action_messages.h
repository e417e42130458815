#pragma once
// The signed action messages of site subscription in the master action site: the
// action document (subscription_action_document.h) issued at the run's issue time,
// signed with the run's signing key (action_site_signing.h). The message is in the
// deployment encoding and owned by the caller. Throws what writing and signing throw;
// no partial message is returned. The context's thread only.

#include <string_view>

#include "foundation/text/iana_named_text_encoding.h"
#include "propagation/actionrecord/action_id.h"
#include "propagation/propagationrun/propagation_context.h"

// Relevance R1 AND R2; the action's source is the master action site.
[[nodiscard]] NamedText WriteSubscribeActionMessage(const PropagationContext& context, ActionID id,
                                                    std::string_view title,
                                                    std::string_view relevance1,
                                                    std::string_view relevance2,
                                                    std::string_view script);

// Relevance: the site test AND NOT the target relevance, i.e. the subscribed computers
// that are no longer targeted; the action's source is the site left.
[[nodiscard]] NamedText WriteUnsubscribeActionMessage(const PropagationContext& context,
                                                      ActionID id, std::string_view title,
                                                      std::string_view siteRelevance,
                                                      std::string_view targetRelevance,
                                                      std::string_view script,
                                                      std::string_view siteURL);
