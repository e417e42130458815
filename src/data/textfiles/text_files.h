#pragma once
// Whole files: their bytes, their text in UTF-8 (encoding from a byte-order mark, else
// the default), and writing bytes in place (the replacing forms are TemporaryFile and
// FileReplacingDataSink). File failures are the file layer's FileIOError subclasses;
// text that is not valid in its encoding raises CharacterSetResult.

#include <string>
#include <string_view>

#include "foundation/files/file_location.h"
#include "foundation/text/iana_named_text_encoding.h"

// Bytes in the encoding that labels them; a view into the caller's bytes.
struct EncodedBytes {
    IANANamedTextEncoding encoding;
    std::string_view bytes;
};

// The encoding of the first byte-order mark that the bytes begin with ("UTF-8",
// "UTF-32LE", "UTF-32BE", "UTF-16LE", "UTF-16BE") and the bytes after it; without a
// mark, the default encoding and all the bytes.
EncodedBytes DetectTextFileEncoding(std::string_view bytes,
                                    const IANANamedTextEncoding& defaultEncoding);

std::string ReadFileBytes(const FileLocation& location);
// Unmappable characters become "?"; an ill-formed sequence raises CharacterSetResult.
std::string ReadTextFile(const FileLocation& location,
                         const IANANamedTextEncoding& defaultEncoding);
// The file holds exactly these bytes afterwards; a failure part-way leaves it partly
// written.
void WriteFileContents(std::string_view bytes, const FileLocation& location);
