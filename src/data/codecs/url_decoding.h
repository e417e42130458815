#pragma once
// Decoding whole percent-encoded texts: every escape becomes its byte, and malformed
// escapes ("%zz", a trailing "%4") and "+" pass through as they are, so the decoded
// bytes never outnumber the text's. Pure functions; any thread.

#include <string>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"

// Decodes the text into the caller's range and advances its start past the decoded
// bytes. Throws DataOverflow when they do not all fit; the range then holds those that
// did.
void URLDecodeToVector(std::string_view text, ByteRange& output);
// The decoded bytes of the text, not checked to be UTF-8.
std::string URLDecodeToText(std::string_view text);
