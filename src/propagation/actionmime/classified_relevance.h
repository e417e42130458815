#pragma once
// WriteClassifiedRelevance: a relevance clause with its class ("Targeting",
// "Applicability", "Expiration") as two header fields, "X-Classify-Subsequent-Relevance"
// and "X-Relevant-When" (comments removed). An empty clause, or one that is "true" in
// any ASCII case, writes nothing, since it would not restrict anything. The relevance is
// already in the message encoding. Throws UnterminatedRelevanceComment and whatever the
// receiver throws.

#include <string_view>

#include "data/mime/message_receiver.h"

void WriteClassifiedRelevance(MessageReceiver& receiver, std::string_view className,
                              std::string_view encodedRelevance);
