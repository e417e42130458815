/*
 * Writes a relevance clause as a class field followed by the clause field, or nothing when the
 * clause cannot restrict.
 */
#include "propagation/actionmime/classified_relevance.h"

#include <string>

#include "data/mime/header_field_writers.h"
#include "foundation/text/ascii_case.h"
#include "language/relevance/relevance_comment_stripper.h"

void WriteClassifiedRelevance(MessageReceiver& receiver, std::string_view className,
                              std::string_view encodedRelevance) {
    if (encodedRelevance.empty() || EqualIgnoringCase(encodedRelevance, "true")) return;
    // Stripping can throw, so it comes before the first field; otherwise a class field could go
    // out without its clause.
    const std::string stripped = StripRelevanceCommentsToString(
        encodedRelevance.data(), encodedRelevance.data() + encodedRelevance.size());
    WriteHeaderField(receiver, "X-Classify-Subsequent-Relevance", className);
    WriteHeaderField(receiver, "X-Relevant-When", stripped);
}
