#include "data/textfiles/file_line_loop.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/files/file_paths.h"
#include "data/textfiles/text_files.h"
#include "foundation/charset/character_set_conversion.h"
#include "foundation/log/requirement.h"

namespace {

const IANANamedTextEncoding kUTF8("UTF-8");
// The longest sequence that a UTF-8 lead byte begins (0xFC and 0xFD: six bytes).
constexpr std::ptrdiff_t kLongestUTF8Sequence = 6;

[[noreturn]] void ThrowWithContext(CharacterSetResult result) {
    result.SetContext("FileLineLoop::TranscodeHelper");
    throw result;
}

// How many continuation bytes follow a UTF-8 lead byte; -1 for any other byte.
int ContinuationBytes(unsigned char byte) {
    if (byte >= 0xC0 && byte <= 0xDF) return 1;
    if (byte >= 0xE0 && byte <= 0xEF) return 2;
    if (byte >= 0xF0 && byte <= 0xF7) return 3;
    if (byte >= 0xF8 && byte <= 0xFB) return 4;
    if (byte == 0xFC || byte == 0xFD) return 5;
    return -1;
}

}  // namespace

NamedText TranscodeHelper(const NamedText& text, const IANANamedTextEncoding& target) {
    if (EncodingsEqual(text.Encoding(), target)) {
        CharacterSetResult result = CheckEncodedText(text, target);
        if (!result.Succeeded()) ThrowWithContext(result);
        return text;
    }
    try {
        ConverterState source(text.Encoding().Name(), InvalidCharacterAction::Stop,
                              SubstitutionScope::UnmappableOnly);
        ConverterState destination(target.Name(), InvalidCharacterAction::Stop,
                                   SubstitutionScope::UnmappableOnly);
        NamedText out;
        CharacterSetResult result = source.ConvertTo(text, destination, out);
        if (!result.Succeeded()) ThrowWithContext(result);
        return out;
    } catch (const CharacterSetResult&) {
        throw;
    } catch (const ICUResult& failure) {
        ThrowWithContext(CharacterSetResult(failure));
    }
}

FileLineLoop::FileLineLoop(char* bufferBegin, char* bufferEnd,
                           WindowsPlatform::FileReadingPath& file, std::uint64_t startOffset,
                           const IANANamedTextEncoding& expected)
    : bufferBegin_(bufferBegin), bufferEnd_(bufferEnd), dataEnd_(bufferBegin) {
    FERRIO_REQUIRE(bufferEnd - bufferBegin >= static_cast<std::ptrdiff_t>(kMinimumBuffer));
    // The mark is looked for at the file's beginning, whatever the start offset.
    std::array<char, 4> head{};
    FileReader markReader(file, 0);
    ByteRange headRange(head.data(), head.data() + head.size());
    while (!headRange.IsEmpty() && markReader.HasMore()) markReader.ReadSome(headRange);
    std::string_view headBytes(head.data(),
                               static_cast<std::size_t>(headRange.current - head.data()));
    EncodedBytes detected = DetectTextFileEncoding(headBytes, expected);
    encoding_ = detected.encoding;
    reader_.SetUp(file, startOffset + (headBytes.size() - detected.bytes.size()));

    converter_.emplace(encoding_.Name(), InvalidCharacterAction::Stop,
                       SubstitutionScope::UnmappableOnly);
    unit_ = static_cast<std::size_t>(std::max(1, converter_->GetMinCharSize()));
    cr_ = std::string(TranscodeHelper(NamedText(kUTF8, "\r"), encoding_).view());
    lf_ = std::string(TranscodeHelper(NamedText(kUTF8, "\n"), encoding_).view());
    Fill();
    SetUpPieceAt(bufferBegin_);
}

void FileLineLoop::Fill() {
    ByteRange room(dataEnd_, bufferEnd_);
    while (!room.IsEmpty() && reader_.HasMore()) reader_.ReadSome(room);
    dataEnd_ = room.current;
}

void FileLineLoop::Compact(char* from) {
    std::size_t kept = static_cast<std::size_t>(dataEnd_ - from);
    std::memmove(bufferBegin_, from, kept);
    dataEnd_ = bufferBegin_ + kept;
    Fill();
}

bool FileLineLoop::UnitIs(const char* at, const std::string& unit) const {
    return static_cast<std::size_t>(dataEnd_ - at) >= unit.size() &&
           std::memcmp(at, unit.data(), unit.size()) == 0;
}

char* FileLineLoop::FindBreak(char* from) const {
    for (char* p = from; static_cast<std::size_t>(dataEnd_ - p) >= unit_; p += unit_) {
        if (UnitIs(p, cr_) || UnitIs(p, lf_)) return p;
    }
    return dataEnd_;
}

char* FileLineLoop::CutBack(char* begin, char* end) {
    if (converter_->IsSingleByte()) return end;
    if (converter_->IsUTF8()) {
        // Only a sequence that begins in the last few bytes can cross the end; a lead byte
        // there whose sequence does not fit goes with the next piece.
        char* cut = end;
        for (char* q = end; q > std::max(begin, end - kLongestUTF8Sequence);) {
            --q;
            auto byte = static_cast<unsigned char>(*q);
            if (byte < 0x80) return q + 1;
            int following = ContinuationBytes(byte);
            if (following < 0) continue;
            if (end - (q + 1) >= following) return std::min(q + 1 + following, cut);
            cut = q;
        }
        return cut;
    }
    // Other encodings: the longest aligned prefix that decodes without error, looking
    // back no further than a few code units; else the last whole code unit.
    std::u16string scratch;
    for (std::size_t back = 0; back <= 8 * unit_ && back < static_cast<std::size_t>(end - begin);
         ++back) {
        char* candidate = end - back;
        if ((candidate - begin) % static_cast<std::ptrdiff_t>(unit_) != 0) continue;
        std::string_view prefix(begin, static_cast<std::size_t>(candidate - begin));
        if (converter_->ToUTF16(prefix, scratch).Succeeded()) return candidate;
    }
    return end - (end - begin) % static_cast<std::ptrdiff_t>(unit_);
}

void FileLineLoop::SetUpPieceAt(char* start) {
    breakLength_ = 0;
    for (;;) {
        char* p = FindBreak(start);
        if (p < dataEnd_) {
            // The unit after the break decides a pair only when the buffer holds all of it.
            bool followerKnown =
                static_cast<std::size_t>(dataEnd_ - p) >= 2 * unit_ || ReaderDone();
            if (!followerKnown && start > bufferBegin_) {
                // The break is the last unit read: see what follows before deciding
                // whether it is half of a pair.
                Compact(start);
                start = bufferBegin_;
                continue;
            }
            pieceBegin_ = start;
            pieceEnd_ = p;
            if (!followerKnown) {
                // The buffer holds only this piece: the break comes with the next step.
                next_ = p;
                return;
            }
            breakLength_ = unit_;
            if ((UnitIs(p, cr_) && UnitIs(p + unit_, lf_)) ||
                (UnitIs(p, lf_) && UnitIs(p + unit_, cr_))) {
                breakLength_ = 2 * unit_;
            }
            next_ = p + breakLength_;
            return;
        }
        if (ReaderDone()) {
            pieceBegin_ = start;
            pieceEnd_ = dataEnd_;
            next_ = dataEnd_;
            atEnd_ = start == dataEnd_;
            return;
        }
        if (start > bufferBegin_) {
            Compact(start);
            start = bufferBegin_;
            continue;
        }
        // A line longer than the buffer: its part up to the last complete character.
        pieceBegin_ = bufferBegin_;
        pieceEnd_ = CutBack(bufferBegin_, dataEnd_);
        next_ = pieceEnd_;
        return;
    }
}

void FileLineLoop::Advance() {
    if (atEnd_) return;
    SetUpPieceAt(next_);
}

namespace {

// Calls onLine(bytes, encoding) with the bytes of every line of the file in the file's
// encoding, without its break, a line longer than the buffer joined back into one; a last
// line without a break is given too, an empty one not.
template <typename OnLine>
void ForEachLineOfBytes(const FileLocation& file, const IANANamedTextEncoding& expected,
                        OnLine&& onLine) {
    WindowsPlatform::FileReadingPath reading(file, WindowsPlatform::FileShare::Read);
    std::array<char, 4096> buffer{};
    FileLineLoop loop(buffer.data(), buffer.data() + buffer.size(), reading, 0, expected);
    std::string line;
    for (; !loop.AtEnd(); loop.Advance()) {
        line += loop.GetPiece();
        if (loop.GetBreak().empty()) continue;
        onLine(std::string_view(line), loop.GetEncoding());
        line.clear();
    }
    if (!line.empty()) onLine(std::string_view(line), loop.GetEncoding());
}

}  // namespace

void ForEachTextFileLine(const FileLocation& file, const IANANamedTextEncoding& expected,
                         const std::function<void(std::string_view line)>& onLine) {
    // Whole lines are converted, so that a cut piece never splits what the converter reads
    // as one sequence; a UTF-8 line passes as it is.
    std::optional<ConverterState> decoder;
    std::string text;
    ForEachLineOfBytes(file, expected,
                       [&](std::string_view line, const IANANamedTextEncoding& encoding) {
                           if (!decoder) {
                               decoder.emplace(encoding.Name(), InvalidCharacterAction::Substitute,
                                               SubstitutionScope::AllInvalid);
                           }
                           if (decoder->IsUTF8()) {
                               onLine(line);
                               return;
                           }
                           CharacterSetResult result = decoder->ToUTF8(line, text);
                           if (!result.Succeeded()) ThrowWithContext(result);
                           onLine(text);
                       });
}

std::optional<std::uint64_t> FirstIllFormedLine(const FileLocation& file,
                                                const IANANamedTextEncoding& expected) {
    std::optional<std::uint64_t> first;
    std::uint64_t number = 0;
    ForEachLineOfBytes(file, expected,
                       [&](std::string_view line, const IANANamedTextEncoding& encoding) {
                           ++number;
                           if (first) return;
                           if (!CheckEncodedText(NamedText(encoding, line), kUTF8).Succeeded())
                               first = number;
                       });
    return first;
}
