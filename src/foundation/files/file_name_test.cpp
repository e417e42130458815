/*
 * Checks the three ways FileName treats a text, which are to keep it, to empty it silently or to
 * throw, and where RemoveExtension cuts.
 */
#include "foundation/files/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNameTest, AcceptedNamesKeepTheirText) {
    // The long name sits exactly on the limit of 256 bytes, and "..." is an ordinary name, unlike
    // "." and "..".
    const std::string accepted[] = {
        "a.b", "...", "CON", "NUL", " lead and trail ", "caf\xc3\xa9.txt", std::string(256, 'x'),
    };
    for (const std::string& text : accepted) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FileName(text).GetText(), text);
    }
}

TEST(FileNameTest, EmptyAndOverlongTextsGiveTheEmptyName) {
    EXPECT_TRUE(FileName("").IsEmpty());
    EXPECT_TRUE(FileName(std::string(257, 'x')).IsEmpty());
    // An overlong text is not examined at all.
    EXPECT_TRUE(FileName(std::string(300, '|')).IsEmpty());
}

TEST(FileNameTest, ReservedNamesAreRefused) {
    EXPECT_THROW(FileName("."), IllegalFileNameReserved);
    EXPECT_THROW(FileName(".."), IllegalFileNameReserved);
}

TEST(FileNameTest, NamesWithForbiddenBytesAreRefused) {
    // The last row gives its length, since a plain literal would end at the NUL and leave the
    // legal name "a".
    const std::string refused[] = {
        "a\"b",
        "a*b",
        "a/b",
        "C:",
        "a<b",
        "a>b",
        "a?b",
        "a\\b",
        "a|b",
        "a\tb",
        "a\x01",
        "a\x1f",
        std::string("a\0b", 3),
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(HasIllegalNameCharacters(text));
        // The braces matter: as a statement, FileName(text) would declare a new variable called
        // text and throw nothing.
        EXPECT_THROW(FileName{text}, IllegalFileName);
    }
    EXPECT_FALSE(HasIllegalNameCharacters("a b\x7f\xc3\xa9"));
}

TEST(FileNameTest, RemoveExtensionCutsAtTheLastDot) {
    EXPECT_EQ(RemoveExtension("a.tar.gz"), "a.tar");
    EXPECT_EQ(RemoveExtension("readme"), "readme");
    // The only dot comes first, so nothing is left before it.
    EXPECT_EQ(RemoveExtension(".profile"), "");
}

}  // namespace
