#pragma once
// The two actions that make the targeted clients subscribe to a content site or leave
// it, for the master action site, signed with the run's key (subscription_action_
// messages.h). Subscribing carries the site's masthead as "{site name}.emdm" in the action
// site and checks its SHA-1 on the client first; it applies to targeted computers not yet
// subscribed or holding a masthead of another size. Leaving applies to subscribed
// computers no longer targeted. Throws what the targeting, writing and signing throw; no
// partial message is returned. The context's thread only.

#include <string_view>

#include "crypto/digests/hash_value.h"
#include "crypto/masthead/masthead.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "propagation/propagationrun/propagation_context.h"
#include "propagation/subscription/subscription_targeting.h"

// The masthead SHA-1 is the digest of the site's masthead file.
[[nodiscard]] NamedText MakeSubscribeSiteAction(const PropagationContext& context,
                                                const Masthead& masthead,
                                                const OpenSSLHashValue& mastheadSHA1,
                                                const SubscriptionTargeting& targeting,
                                                std::string_view extraRelevance);

[[nodiscard]] NamedText MakeUnsubscribeSiteAction(const PropagationContext& context,
                                                  const Masthead& masthead,
                                                  const SubscriptionTargeting& targeting,
                                                  std::string_view extraRelevance);
