#pragma once
// The deployment encoding's masthead read with its signature checked: the value of the
// "x-cvn-mnd-charset" header of a masthead file that the deployment's action-site authority
// signed (empty when the header is absent). Throws what Masthead::ReadSignedFile throws,
// a refused signature included. Any thread.

#include <string>

#include "foundation/files/file_location.h"

[[nodiscard]] std::string ReadSignedMastheadCharset(const FileLocation& masthead);
