#pragma once
// The unsigned document of a site-subscription action: the action's content object in
// the master action site (issued at the run's issue time, not a Mendule, retried up to
// 999 times an hour apart while a user is present or not) and its action digest, written
// for the server's clients in the deployment encoding with CR LF line ends. Values;
// one thread per call. Throws what the action record and its writers throw.

#include <string_view>

#include "foundation/text/iana_named_text_encoding.h"
#include "foundation/time/date_time.h"
#include "model/content/database_object.h"
#include "propagation/actionrecord/action_id.h"

// What differs between the subscribe and the unsubscribe action.
struct SubscriptionActionFields {
    ActionID id;
    std::string_view title;
    std::string_view relevance;
    std::string_view script;
    // The site that the action's source is reported as.
    std::string_view sourceSiteURL;
};

[[nodiscard]] DatabaseObject MakeSubscriptionActionObject(const SubscriptionActionFields& fields,
                                                          const DateTime& issueTime);

// The action digest of the object, read as an action at the given time (microseconds
// since 1970), labelled with the deployment encoding.
[[nodiscard]] NamedText WriteSubscriptionActionDocument(const DatabaseObject& object,
                                                        TimeInterval currentTime);
