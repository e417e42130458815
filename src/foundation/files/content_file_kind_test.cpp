/*
 * Checks the extension table, the kind of whole file names as GetFileKindOfName gives it, and the
 * comparison of kinds.
 */
#include "foundation/files/content_file_kind.h"

#include <gtest/gtest.h>

#include "foundation/files/file_name.h"

namespace {

TEST(ContentFileKindTest, ExtensionsGiveTheirKindIgnoringCase) {
    struct Case {
        std::string_view extension;
        FileKind kind;
    };
    // "mnd" lacks the dot, while ".mn" and ".mndx" are one letter short and one too long: only a
    // whole extension matches.
    const Case cases[] = {
        {".mdm", 1},  {".MDG", 2}, {".mnd", 3}, {".Mnd", 3}, {".htm", 4},   {".HTML", 4},
        {".txt", 5},  {".log", 6}, {".bkg", 7}, {".DLL", 8}, {".dat", 9},   {".tmp", 13},
        {".qna", 13}, {"", 13},    {"mnd", 13}, {".mn", 13}, {".mndx", 13}, {".h\xc3\xa4m", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(GetContentFileKind(c.extension), c.kind);
    }
}

TEST(ContentFileKindTest, NamesAreJudgedByTheirLastExtension) {
    EXPECT_EQ(GetFileKindOfName("SITE.MND"), 3u);
    EXPECT_EQ(GetFileKindOfName("a.b.html"), 4u);
    // Only ".bak" counts here, and the table does not list it.
    EXPECT_EQ(GetFileKindOfName("item.mnd.bak"), 13u);
    EXPECT_EQ(GetFileKindOfName("readme"), 13u);
    // A name that is nothing but an extension still gets that extension's kind.
    EXPECT_EQ(GetFileKindOfName(".mnd"), 3u);
}

TEST(ContentFileKindTest, UnknownKindDiffersEvenFromItself) {
    EXPECT_TRUE(FileKindsDiffer(13, 13));
    EXPECT_FALSE(FileKindsDiffer(3, 3));
    EXPECT_TRUE(FileKindsDiffer(3, 4));
    EXPECT_TRUE(FileKindsDiffer(3, 13));
}

}  // namespace
