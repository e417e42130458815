#pragma once
// Writing changed keys back into a registry file's own text, so that what an
// administrator wrote stays as it was: comments, blank lines, spelling and line ends
// of every key and value that did not change are kept byte for byte. A changed value's
// lines are written in place, a deleted key or value loses its lines, and a new value
// follows the last value of its key's last section. Keys the text has no section for
// get one at the end. New lines take the line end of the text's first line. A UTF-8
// text keeps its byte-order mark; a UTF-16 one is written as UTF-8.

#include <string>
#include <string_view>

#include "foundation/registry/registry_tree.h"

// The text of a registry file (as ParseRegistryExport reads it; empty for a new file)
// changed to hold exactly the keys under root. Throws RegistryFileMalformed when the
// text cannot be read.
std::string RewriteRegistryExport(std::string_view text, const RegistryKeyNode& root,
                                  std::string_view fileName, std::string_view rootName);
