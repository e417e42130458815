#pragma once
// The forms in which action messages carry text in header fields: converted from UTF-8
// into the message encoding, into the deployment encoding, or as relevance with its
// comments removed and then converted. The results are bytes in the target encoding.
// A character the target cannot hold throws CharacterSetResult; an unterminated
// relevance comment throws UnterminatedRelevanceComment. Pure; any thread.

#include <string>
#include <string_view>

#include "foundation/text/iana_named_text_encoding.h"

[[nodiscard]] std::string EncodeHeaderText(std::string_view utf8,
                                           const IANANamedTextEncoding& encoding);
[[nodiscard]] std::string EncodeDeploymentHeaderText(std::string_view utf8);
[[nodiscard]] std::string StripAndEncodeRelevance(std::string_view relevance,
                                                  const IANANamedTextEncoding& encoding);
