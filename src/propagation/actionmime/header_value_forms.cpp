/*
 * Converts UTF-8 text to a given encoding or the deployment encoding, stopping at the first
 * character that does not fit.
 */
#include "propagation/actionmime/header_value_forms.h"

#include "foundation/charset/character_set_conversion.h"
#include "foundation/charset/process_encodings.h"
#include "language/relevance/relevance_comment_stripper.h"

std::string EncodeHeaderText(std::string_view utf8, const IANANamedTextEncoding& encoding) {
    const NamedText converted =
        ConvertUTF8ToNamedEncoding(encoding, utf8, InvalidCharacterAction::Stop);
    return std::string(converted.view());
}

std::string EncodeDeploymentHeaderText(std::string_view utf8) {
    return EncodeHeaderText(utf8, GetDeploymentEncoding());
}

// Comments go before the conversion, so a character that occurs only in a comment cannot make it
// fail.
std::string StripAndEncodeRelevance(std::string_view relevance,
                                    const IANANamedTextEncoding& encoding) {
    return EncodeHeaderText(StripRelevanceComments(relevance).view(), encoding);
}
