#pragma once
// The three encodings of the process: the deployment's (the text of deployed content),
// the system's (the ANSI code page's, UTF-8 here) and UTF-8. Both of the first two read
// "US-ASCII" until SetProcessEncodings runs at start-up; they are written only then,
// while no reading thread runs, and read freely afterwards.

#include <string_view>

#include "foundation/text/iana_named_text_encoding.h"

const IANANamedTextEncoding& GetDeploymentEncoding();
const IANANamedTextEncoding& GetSystemEncoding();
const IANANamedTextEncoding& GetUTF8Encoding();

// Sets the deployment encoding to the canonical form of the name, or to the system
// code page's encoding when the converter library cannot open the name (an empty name
// included); never fails for the name's sake.
void SetProcessEncodings(std::string_view deploymentName);
