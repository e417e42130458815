/*
 * Checks encoding detection, whole-file reading and writing, and the code-page conversions from a
 * neighbouring header. Files are made in a scratch directory from explicit bytes. The default
 * encoding is windows-1252, in which a byte such as E9 is a letter while it is ill-formed alone in
 * UTF-8, so a result shows which encoding was used.
 */
#include "data/textfiles/text_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/textfiles/code_page_texts.h"
#include "foundation/base/icu_result.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"

using testing_support::LittleEndianUTF16;
using testing_support::WriteBytes;

namespace {

const IANANamedTextEncoding kWindows1252("windows-1252");

class TextFilesTest : public ::testing::Test {
protected:
    testing_support::ScratchDirectory scratch_;
    FileLocation At(const std::string& name) const { return FileLocation(scratch_.Join(name)); }
};

TEST_F(TextFilesTest, DetectsEachByteOrderMark) {
    // Explicit lengths keep the zero bytes, at which a plain literal would end. The UTF-32LE row
    // also begins with the UTF-16LE mark, so it fails if the shorter mark is tried first. A
    // literal is split where the next letter is a hex digit, since the escape before it would take
    // that letter in.
    const struct {
        std::string bytes;
        std::string encoding;
        std::size_t skipped;
    } cases[] = {
        {"\xEF\xBB\xBFx", "UTF-8", 3},
        {std::string("\xFF\xFE\0\0A\0\0\0", 8), "UTF-32LE", 4},
        {std::string("\0\0\xFE\xFF", 4), "UTF-32BE", 4},
        {std::string("\xFF\xFE"
                     "A\0",
                     4),
         "UTF-16LE", 2},
        {"\xFE\xFF", "UTF-16BE", 2},
        {"\xEF\xBB", "windows-1252", 0},
        {"", "windows-1252", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        EncodedBytes detected = DetectTextFileEncoding(c.bytes, kWindows1252);
        EXPECT_EQ(detected.encoding.Name(), c.encoding);
        EXPECT_EQ(detected.bytes.size(), c.bytes.size() - c.skipped);
    }
}

TEST_F(TextFilesTest, ReadTextFileGivesUtf8FromTheMarkedOrDefaultEncoding) {
    WriteBytes(scratch_.Join("utf16"), "\xFF\xFE" + LittleEndianUTF16(u"caf\u00e9 \u20ac\r\n"));
    EXPECT_EQ(ReadTextFile(At("utf16"), kWindows1252), "caf\xc3\xa9 \xe2\x82\xac\r\n");
    // The lone E9 has no mark before it, so the default encoding turns it into C3 A9.
    WriteBytes(scratch_.Join("plain"), "caf\xE9");
    EXPECT_EQ(ReadTextFile(At("plain"), kWindows1252), "caf\xc3\xa9");
    WriteBytes(scratch_.Join("bom8"),
               "\xEF\xBB\xBF"
               "caf\xc3\xa9");
    EXPECT_EQ(ReadTextFile(At("bom8"), kWindows1252), "caf\xc3\xa9");
    WriteBytes(scratch_.Join("empty"), "");
    EXPECT_EQ(ReadTextFile(At("empty"), kWindows1252), "");
    // C3 opens a two-byte sequence that never ends. The mark is what makes this an error: read as
    // windows-1252, C3 would be a letter.
    WriteBytes(scratch_.Join("broken"),
               "\xEF\xBB\xBF"
               "caf\xC3");
    EXPECT_THROW(ReadTextFile(At("broken"), kWindows1252), CharacterSetResult);
}

TEST_F(TextFilesTest, WholeFileBytesRoundTripAcrossReadBlocks) {
    std::string bytes;
    // Three blocks of 65568 bytes hold 196704, so 200000 bytes need at least four chunks. The
    // pattern repeats every 256 bytes, which does not divide the block size, so a lost block would
    // show.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 31);
    // The old file is longer than the new bytes, so a write that did not cut it would leave some
    // "x" behind.
    WriteBytes(scratch_.Join("file"), std::string(300000, 'x'));
    WriteFileContents(bytes, At("file"));
    EXPECT_EQ(ReadFileBytes(At("file")), bytes);
    WriteFileContents("", At("file"));
    EXPECT_EQ(ReadFileBytes(At("file")), "");
}

TEST_F(TextFilesTest, CodePagesOfEncodingNames) {
    const struct {
        const char* name;
        std::uint32_t codePage;
    } cases[] = {{"utf-8", 65001},    {"WINDOWS-1252", 1252}, {"iso-2022-jp", 50220},
                 {"latin1", 28591},   {"cp437", 437},         {"Shift_JIS", 932},
                 {"US-ASCII", 20127}, {"unicode", 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetCodePageOfEncoding(IANANamedTextEncoding(c.name)), c.codePage);
    }
    EXPECT_THROW(GetCodePageOfEncoding(IANANamedTextEncoding("x-no-such-encoding")),
                 WindowsPlatform::UnknownEncoding);
}

TEST_F(TextFilesTest, CodePageConversionsReplaceWhatTheyCannotConvert) {
    // The "b" cannot continue the sequence that C3 opens, so C3 alone is replaced and "b"
    // survives.
    EXPECT_EQ(UTF8ToWide("a\xC3"
                         "b"),
              u"a\uFFFDb");
    EXPECT_EQ(WideToUTF8(u"caf\u00e9"), "caf\xc3\xa9");
    // The ANSI text here is UTF-8: the euro sign takes three bytes, not the single byte 80 of code
    // page 1252.
    EXPECT_EQ(AnsiToWide("\xe2\x82\xac"), u"\u20ac");
    EXPECT_EQ(WideToAnsi(u"\u20ac"), "\xe2\x82\xac");
    EXPECT_EQ(WideToMultiByteText(1252, u"\u0101\u20ac"), "?\x80");
    EXPECT_EQ(MultiByteToWideText(1252, "\x80"), u"\u20ac");
    EXPECT_EQ(MultiByteToWideText(1252, ""), u"");
}

}  // namespace
