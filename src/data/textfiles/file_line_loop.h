#pragma once
// Reads a text file line by line in its own encoding through the caller's fixed buffer,
// without allocating per line. Each step gives a piece: a whole line without its break,
// or, for a line longer than the buffer, a part of it cut at a character boundary with
// an empty break (where the bytes hold no character boundary near the buffer's end, as
// in text that is not in the file's encoding, at the last whole code unit). A break is
// CR, LF, CR LF or LF CR; it is empty after a part of a line and after a last line
// without one. A break pair split by the buffer's edge is still one break. Any bytes
// read: only file failures, and an encoding whose converter cannot open, throw. Borrows
// buffer and file; one thread.
//   for (FileLineLoop loop(b, e, file, 0, expected); !loop.AtEnd(); loop.Advance()) ...

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/files/file_reader.h"
#include "foundation/charset/converter_state.h"
#include "foundation/files/file_location.h"
#include "foundation/text/iana_named_text_encoding.h"

// The text in the target encoding; only validated when it already is in it. Raises the
// failed CharacterSetResult with the context "FileLineLoop::TranscodeHelper".
NamedText TranscodeHelper(const NamedText& text, const IANANamedTextEncoding& target);

class FileLineLoop {
public:
    // The smallest buffer: room for a break pair and a character in every encoding.
    static constexpr std::size_t kMinimumBuffer = 16;

    // The encoding comes from a byte-order mark at the file's beginning, else it is the
    // expected one; reading starts at startOffset plus the mark's length.
    FileLineLoop(char* bufferBegin, char* bufferEnd, WindowsPlatform::FileReadingPath& file,
                 std::uint64_t startOffset, const IANANamedTextEncoding& expected);
    FileLineLoop(const FileLineLoop&) = delete;
    FileLineLoop& operator=(const FileLineLoop&) = delete;

    bool AtEnd() const { return atEnd_; }
    std::string_view GetPiece() const {
        return std::string_view(pieceBegin_, static_cast<std::size_t>(pieceEnd_ - pieceBegin_));
    }
    std::string_view GetBreak() const { return std::string_view(pieceEnd_, breakLength_); }
    const IANANamedTextEncoding& GetEncoding() const { return encoding_; }
    void Advance();

private:
    bool ReaderDone() { return reader_.AtEnd(); }
    // Reads until the buffer is full or the file ends.
    void Fill();
    // Moves [from, data end) to the buffer's start and fills the rest.
    void Compact(char* from);
    void SetUpPieceAt(char* start);
    // The first break position at or after from, in steps of code units; dataEnd_ when none.
    char* FindBreak(char* from) const;
    bool UnitIs(const char* at, const std::string& unit) const;
    // The end of the last complete character of [begin, end), or the end of its last whole
    // code unit where no character ends close to the end.
    char* CutBack(char* begin, char* end);

    char* bufferBegin_;
    char* bufferEnd_;
    char* dataEnd_;
    FileReader reader_;
    IANANamedTextEncoding encoding_;
    std::optional<ConverterState> converter_;
    std::size_t unit_ = 1;
    std::string cr_;
    std::string lf_;
    char* pieceBegin_;
    char* pieceEnd_;
    std::size_t breakLength_ = 0;
    char* next_;
    bool atEnd_ = false;
};

// Calls onLine with every line of the file, without its break; a line longer than the
// loop's buffer is joined back into one, and a last line without a break is given too (an
// empty one is not). Every line is read, whatever its bytes: a line of a UTF-8 file comes
// as its bytes, ill-formed sequences included, for the reader to mend what it keeps (a
// URL escaped with EscapeIllFormedURLBytes, so that it still names its resource; other
// text with U+FFFD); a line of another encoding comes in UTF-8 with U+FFFD for each
// ill-formed sequence. File failures as the loop's.
void ForEachTextFileLine(const FileLocation& file, const IANANamedTextEncoding& expected,
                         const std::function<void(std::string_view line)>& onLine);

// The number (from 1) of the first line of the file, as ForEachTextFileLine counts them,
// that is not well-formed in the file's encoding; none when every line is. File failures
// as the loop's.
[[nodiscard]] std::optional<std::uint64_t> FirstIllFormedLine(
    const FileLocation& file, const IANANamedTextEncoding& expected);
