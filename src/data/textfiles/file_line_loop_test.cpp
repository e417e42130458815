#include "data/textfiles/file_line_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/textfiles/code_page_texts.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

using WindowsPlatform::FileReadingPath;
using WindowsPlatform::FileShare;

using testing_support::LittleEndianUTF16;
using testing_support::WriteBytes;

namespace {

// A line in UTF-8 and the code units of the break that ended it (0 for none).
struct Line {
    std::string text;
    std::size_t breakUnits;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << "{\"" << line.text << "\", " << line.breakUnits << "}";
}

// The lines of UTF-8 text split as the loop splits them: CR LF and LF CR are one break.
std::vector<Line> ReferenceLines(const std::string& text) {
    std::vector<Line> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            current += c;
            continue;
        }
        std::size_t units = 1;
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
            units = 2;
        lines.push_back({current, units});
        current.clear();
        i += units - 1;
    }
    if (!current.empty()) lines.push_back({current, 0});
    return lines;
}

// How ReadLines takes each piece: converted strictly to UTF-8, which fails for a piece cut
// inside a character, or as its bytes.
enum class PieceForm { Text, Bytes };

class FileLineLoopTest : public ::testing::Test {
protected:
    // Reads the file through a buffer of the given size, joining the pieces of long lines.
    std::vector<Line> ReadLines(const std::string& bytes, const char* expected,
                                std::size_t bufferSize, std::size_t unitBytes = 1,
                                PieceForm form = PieceForm::Text) {
        WriteBytes(scratch_.Join("file"), bytes);
        FileReadingPath file(FileLocation(scratch_.Join("file")), FileShare::Read);
        std::vector<char> buffer(bufferSize);
        std::vector<Line> lines;
        std::string current;
        for (FileLineLoop loop(buffer.data(), buffer.data() + buffer.size(), file, 0,
                               IANANamedTextEncoding(expected));
             !loop.AtEnd(); loop.Advance()) {
            if (form == PieceForm::Bytes) {
                current += loop.GetPiece();
            } else {
                const NamedText piece(loop.GetEncoding(), loop.GetPiece());
                current += ViewAsUTF8(TranscodeHelper(piece, IANANamedTextEncoding("UTF-8")));
            }
            if (!loop.GetBreak().empty()) {
                lines.push_back({current, loop.GetBreak().size() / unitBytes});
                current.clear();
            }
        }
        if (!current.empty()) lines.push_back({current, 0});
        return lines;
    }

    testing_support::ScratchDirectory scratch_;
};

constexpr std::size_t kBufferSizes[] = {16, 17, 23, 64, 4096};

TEST_F(FileLineLoopTest, BreaksOfEveryKindInEveryBufferSize) {
    for (std::size_t size : kBufferSizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ReadLines("a\r\nb\n\rc", "UTF-8", size),
                  (std::vector<Line>{{"a", 2}, {"b", 2}, {"c", 0}}));
        EXPECT_EQ(ReadLines("a\n\nb\r\rc\n", "UTF-8", size),
                  (std::vector<Line>{{"a", 1}, {"", 1}, {"b", 1}, {"", 1}, {"c", 1}}));
    }
}

TEST_F(FileLineLoopTest, PiecesAndBreaksOfOneBufferAreRangesOfTheFile) {
    WriteBytes(scratch_.Join("file"), "a\r\nb\n\rc");
    FileReadingPath file(FileLocation(scratch_.Join("file")), FileShare::Read);
    char buffer[64];
    FileLineLoop loop(buffer, buffer + sizeof buffer, file, 0, IANANamedTextEncoding("UTF-8"));
    std::string seen;
    for (; !loop.AtEnd(); loop.Advance())
        seen += std::string(loop.GetPiece()) + "|" + std::to_string(loop.GetBreak().size()) + " ";
    EXPECT_EQ(seen, "a|2 b|2 c|0 ");
    EXPECT_EQ(loop.GetEncoding().Name(), "UTF-8");
}

TEST_F(FileLineLoopTest, EmptyFileEndsAtOnce) {
    EXPECT_TRUE(ReadLines("", "UTF-8", 16).empty());
    EXPECT_TRUE(ReadLines("\xEF\xBB\xBF", "UTF-8", 16).empty());
}

TEST_F(FileLineLoopTest, EveryBreakIsFoundWhereverTheBufferEdgeFalls) {
    // Multi-byte characters and break pairs are moved across every position of the
    // buffer's edge; pieces cut back before a split character must not hide the break
    // that follows it.
    const std::string characters[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
    for (std::size_t size : {16, 17}) {
        for (const std::string& character : characters) {
            for (std::size_t prefix = 0; prefix < 24; ++prefix) {
                for (const char* pair : {"\n", "\r\n", "\n\r"}) {
                    std::string text =
                        std::string(prefix, 'x') + character + pair + character + "\r" + "tail";
                    SCOPED_TRACE(std::to_string(size) + " " + std::to_string(prefix) + " " +
                                 character);
                    EXPECT_EQ(ReadLines(text, "UTF-8", size), ReferenceLines(text));
                }
            }
        }
    }
}

TEST_F(FileLineLoopTest, LongLineCrossesBufferEdgesIntactAndNeverSplitsACharacter) {
    std::string line;
    for (int i = 0; i < 300; ++i)
        line += (i % 3 == 0) ? "\xe2\x82\xac" : (i % 3 == 1 ? "\xf0\x9f\x98\x80" : "a");
    const std::string text = line + "\r\n" + line;
    for (std::size_t size : kBufferSizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ReadLines(text, "UTF-8", size), (std::vector<Line>{{line, 2}, {line, 0}}));
    }
}

TEST_F(FileLineLoopTest, Utf16FileFindsBreaksOnlyAtItsCodeUnits) {
    // U+0A0D is stored as the bytes 0D 0A: a CR LF only at an odd offset.
    const std::u16string text = u"\u0a0dx\r\ny\u20ac\n\rz\U0001F600\r";
    std::string expectedUtf8 = WideToUTF8(text);
    for (std::size_t size : kBufferSizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ReadLines("\xFF\xFE" + LittleEndianUTF16(text), "windows-1252", size, 2),
                  ReferenceLines(expectedUtf8));
    }
    std::u16string longLine;
    for (int i = 0; i < 100; ++i) longLine += u"\U0001F600\u00e9";
    EXPECT_EQ(ReadLines("\xFF\xFE" + LittleEndianUTF16(longLine + u"\r\n"), "UTF-8", 16, 2),
              (std::vector<Line>{{WideToUTF8(longLine), 2}}));
}

TEST_F(FileLineLoopTest, SingleByteEncodingIsConvertedPerPiece) {
    EXPECT_EQ(ReadLines("caf\xE9\r\n\x80", "windows-1252", 16),
              (std::vector<Line>{{"caf\xc3\xa9", 2}, {"\xe2\x82\xac", 0}}));
}

// Bytes that hold no character boundary near the buffer's edge (continuation bytes, cut
// or impossible sequences, text in another code page) still come as pieces that join
// back into their lines, in every buffer size.
TEST_F(FileLineLoopTest, PiecesOfAnyBytesJoinBackIntoTheirLines) {
    const std::string fill[] = {"\x80", "\xe2",         "\xfc",        "\xff",
                                "\xe9", "\xf0\x9f\x98", "\xc3\xa9\x80"};
    for (const std::string& bytes : fill) {
        std::string run;
        while (run.size() < 4200) run += bytes;
        for (const std::string& text :
             {run, "a\r\n" + run + "\r\nb", "url=" + run + "::size=1\r\n" + run + "\xc3"}) {
            for (std::size_t size : kBufferSizes) {
                SCOPED_TRACE(std::to_string(size) + " " + std::to_string(text.size()));
                EXPECT_EQ(ReadLines(text, "UTF-8", size, 1, PieceForm::Bytes),
                          ReferenceLines(text));
            }
        }
    }
    // The same in UTF-16, with a lone surrogate before a line longer than the buffer.
    std::u16string longLine = u"\xd800";
    for (int i = 0; i < 100; ++i) longLine += u"\U0001F600\u00e9";
    const std::string file = "\xFF\xFE" + LittleEndianUTF16(longLine + u"\r\nz");
    for (std::size_t size : kBufferSizes) {
        SCOPED_TRACE(size);
        const std::vector<Line> lines = ReadLines(file, "UTF-8", size, 2, PieceForm::Bytes);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, LittleEndianUTF16(longLine));
        EXPECT_EQ(lines[1], (Line{LittleEndianUTF16(u"z"), 0}));
    }
}

TEST_F(FileLineLoopTest, WholeLinesReachTheCallbackJoinedAndConverted) {
    const std::string longLine(10000, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"breaks of every kind", "a\r\nb\nc\rd\n\re", "UTF-8", {"a", "b", "c", "d", "e"}},
        {"a line longer than the buffer",
         "1\n" + longLine + "\r\n2",
         "UTF-8",
         {"1", longLine, "2"}},
        {"an empty line inside, none at the end", "a\n\nb\n", "UTF-8", {"a", "", "b"}},
        {"a byte-order mark wins", "\xEF\xBB\xBF\xC3\xA9\n", "ISO-8859-1", {"\xC3\xA9"}},
        {"the expected encoding converted", "\xE9\n", "ISO-8859-1", {"\xC3\xA9"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        WriteBytes(scratch_.Join("lines"), row.bytes);
        std::vector<std::string> lines;
        ForEachTextFileLine(FileLocation(scratch_.Join("lines")),
                            IANANamedTextEncoding(row.expected),
                            [&lines](std::string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(lines, row.lines);
    }
}

// Every line reads, whatever its bytes and its encoding: a UTF-8 line comes as its bytes
// for the reader to mend, one of another encoding with U+FFFD for what is not well-formed;
// a reader that refuses such text can name the first such line.
TEST_F(FileLineLoopTest, LinesThatAreNotWellFormedReadInEveryEncoding) {
    const std::string replacement = "\xef\xbf\xbd";
    const std::string cut(5000, 'n');
    std::u16string loneAtTheStart = u"\xdc00";
    loneAtTheStart.append(3000, u'\u00e9');
    const std::string continuations(4200, '\x80');
    // The first line that is not well-formed, counted from 1, as FirstIllFormedLine tells.
    struct Case {
        const char* name;
        std::optional<std::uint64_t> firstIllFormed;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"windows-1252, a cut character and sound ones",
         2,
         "caf\xc3\xa9\nCaf\xe9\r\nCaf\xc3\nx\xe2\x82y\r\ncaf\xc3\xa9",
         {"caf\xc3\xa9", "Caf\xe9", "Caf\xc3", "x\xe2\x82y", "caf\xc3\xa9"}},
        {"a line longer than the buffer",
         2,
         "\n" + cut + "\xe9\xe9\n" + "a",
         {"", cut + "\xe9\xe9", "a"}},
        {"continuation bytes longer than the buffer",
         1,
         "Y::url=http://h/" + continuations + "::size=1\r\n# next\r\n",
         {"Y::url=http://h/" + continuations + "::size=1", "# next"}},
        {"after a UTF-8 byte-order mark", 1, "\xEF\xBB\xBF\xe9\n", {"\xe9"}},
        {"UTF-16 cut after its mark", 1, "\xFF\xFEN", {replacement}},
        {"UTF-16 with a lone surrogate in a comment",
         2,
         "\xFF\xFE" + LittleEndianUTF16(u"G::s::http://h/\r\n# a\xd800 b\r\n"),
         {"G::s::http://h/", "# a" + replacement + " b"}},
        {"UTF-16 with a lone surrogate in a line longer than the buffer",
         1,
         "\xFF\xFE" + LittleEndianUTF16(loneAtTheStart + u"\n"),
         {replacement + WideToUTF8(std::u16string(3000, u'\u00e9'))}},
        {"UTF-16 well-formed",
         std::nullopt,
         "\xFF\xFE" + LittleEndianUTF16(u"caf\u00e9\n"),
         {"caf\xc3\xa9"}},
        {"UTF-8 well-formed", std::nullopt, "a\r\n" + cut + "\xc3\xa9", {"a", cut + "\xc3\xa9"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        WriteBytes(scratch_.Join("lines"), row.bytes);
        std::vector<std::string> lines;
        ForEachTextFileLine(FileLocation(scratch_.Join("lines")), IANANamedTextEncoding("UTF-8"),
                            [&lines](std::string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(FirstIllFormedLine(FileLocation(scratch_.Join("lines")),
                                     IANANamedTextEncoding("UTF-8")),
                  row.firstIllFormed);
    }
}

}  // namespace
