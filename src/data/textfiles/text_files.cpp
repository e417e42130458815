/*
 * Reads whole files as raw bytes or as UTF-8 text, and overwrites files with given bytes. Both
 * readers go through ForEachChunk, which hands each chunk to a callback that appends it to a
 * string. The text reader gathers all the bytes before it converts them, because a character may
 * be split between two chunks, and it looks for a byte-order mark in the first chunk alone.
 */
#include "data/textfiles/text_files.h"

#include <array>
#include <memory>

#include "data/files/file_chunk_reader.h"
#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "foundation/charset/character_set_conversion.h"

namespace {

// Whole files move through one block of this size.
constexpr std::size_t kWholeFileBlock = 65568;

struct ByteOrderMark {
    std::string_view bytes;
    const char* encoding;
};

// UTF-32LE comes before UTF-16LE, whose mark it begins with.
constexpr std::array<ByteOrderMark, 5> kMarks = {{
    {std::string_view("\xEF\xBB\xBF", 3), "UTF-8"},
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {std::string_view("\xFF\xFE", 2), "UTF-16LE"},
    {std::string_view("\xFE\xFF", 2), "UTF-16BE"},
}};

// Calls use(chunk) for each chunk of the whole file.
template <typename Use>
void ForEachChunk(const FileLocation& location, Use use) {
    WindowsPlatform::FileReadingPath file(location, WindowsPlatform::FileShare::Read);
    auto block = std::make_unique<char[]>(kWholeFileBlock);
    for (FileChunkReader reader(block.get(), block.get() + kWholeFileBlock, file, 0);
         reader.HasChunk(); reader.Next()) {
        // The block is freed once the loop is done, so a callback has to copy what it wants to
        // keep.
        use(reader.Chunk());
    }
}

}  // namespace

EncodedBytes DetectTextFileEncoding(std::string_view bytes,
                                    const IANANamedTextEncoding& defaultEncoding) {
    for (const ByteOrderMark& mark : kMarks) {
        // The substr call stops at the end of the bytes, so input shorter than a mark compares
        // unequal: EF BB alone is not taken for the UTF-8 mark.
        if (bytes.substr(0, mark.bytes.size()) == mark.bytes) {
            return EncodedBytes{IANANamedTextEncoding(mark.encoding),
                                bytes.substr(mark.bytes.size())};
        }
    }
    return EncodedBytes{defaultEncoding, bytes};
}

std::string ReadFileBytes(const FileLocation& location) {
    std::string bytes;
    ForEachChunk(location, [&](std::string_view chunk) { bytes.append(chunk); });
    return bytes;
}

std::string ReadTextFile(const FileLocation& location,
                         const IANANamedTextEncoding& defaultEncoding) {
    std::string bytes;
    IANANamedTextEncoding encoding = defaultEncoding;
    bool first = true;
    ForEachChunk(location, [&](std::string_view chunk) {
        if (first) {
            // A mark counts only at the start of the file.
            EncodedBytes detected = DetectTextFileEncoding(chunk, defaultEncoding);
            encoding = detected.encoding;
            // The mark is dropped here, or it would reach the text as the character U+FEFF.
            chunk = detected.bytes;
            first = false;
        }
        bytes.append(chunk);
    });
    // Covers both an empty file and one that holds nothing but a mark.
    if (bytes.empty()) return {};
    std::string text =
        ConvertNamedEncodingToUTF8(encoding, bytes, InvalidCharacterAction::Substitute);
    // A UTF-8 file is passed through by the conversion: its text is checked here.
    CharacterSetResult check = CheckUTF8(text);
    if (!check.Succeeded()) throw check;
    return text;
}

void WriteFileContents(std::string_view bytes, const FileLocation& location) {
    // The old content goes when the file is opened, so shorter new bytes leave no tail of the old
    // ones.
    WindowsPlatform::FileWritingPath file(location,
                                          WindowsPlatform::FileWritingPath::Mode::CreateAlways);
    FileWriter(file, 0).Write(bytes);
    file.Close();
}
