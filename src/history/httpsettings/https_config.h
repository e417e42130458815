#pragma once
// The run's HTTPS choice and CA bundle, handed by reference to the roads that download
// or gather. A plain value; the default (AsGiven, no CA file) is what the roads that
// never download use. SetCAFile carries the "empty = none" rule into an exchange's
// options.

#include "foundation/files/file_location.h"
#include "net/http/http_request_options.h"

struct HTTPSConfig {
    HTTPSMode mode = HTTPSMode::AsGiven;
    FileLocation caFile;  // empty: no CA bundle
};

// The options get their own copy of the CA file; an empty location leaves them none.
void SetCAFile(HTTPRequestOptions& options, const FileLocation& caFile);
