#pragma once
// The name of the text encoding in which the deployment's content files are written,
// found without a server: the masthead's "x-cvn-mnd-charset" header, else the client
// settings "CVNClient_MndEncoding_IANAName" and "CVNClient_DeploymentEncoding_IANAName"
// (the first wins), else the system's encoding, UTF-8. Any thread.

#include <string>

#include "foundation/files/file_location.h"

// Reads a masthead's "x-cvn-mnd-charset" with its signature checked. The crypto layer
// installs one once it has started; until then mastheads are read unchecked.
using SignedMastheadCharsetReader = std::string (*)(const FileLocation& masthead);
void SetSignedMastheadCharsetReader(SignedMastheadCharsetReader reader);

// The masthead is the client's action-site masthead when none is given. Never throws:
// every failure leads to the next source.
std::string GetDeploymentEncodingName(const FileLocation* masthead = nullptr);
