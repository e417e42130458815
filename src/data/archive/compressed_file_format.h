#pragma once
// The "##SC001" compressed file: an 8-byte signature, the CRC-32/BZIP2 of the
// uncompressed data (big-endian) and one zlib stream. Layout: docs/compressed_file.md.

#include <cstddef>
#include <string_view>

#include "data/pipeline/format_error.h"

inline constexpr std::string_view kCompressedFileSignature{"##SC001\0", 8};
inline constexpr std::size_t kCompressedFileChecksumOffset = 8;
inline constexpr std::size_t kCompressedFileHeaderSize = 12;

// The first 8 bytes of a file are not the signature it must start with.
class FileStartingBytesNotRecognized : public FormatError {};
// A compressed stream decompressed to more bytes than its reader was allowed. The reader
// throws it without text; a caller that knows whose stream it was and where the limit
// came from throws it again with a message that names them.
class UntrustedByteLimitExceeded : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};
