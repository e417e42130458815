/*
 * Pins down the path rules with tables of inputs and expected texts, then checks JoinRelativePath
 * again with generated paths. The paths are plain text and need not exist on the machine.
 * SCOPED_TRACE names the input of a failing row, since the rows of a table share one assertion.
 */
#include "foundation/files/file_location.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/files/file_io_error.h"

namespace {

// The members are std::string, so a row can hold a NUL byte or a long run built at run time.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(FileLocationTest, BuildingDropsOneTrailingSeparator) {
    const TextCase cases[] = {
        {"/dir/", "/dir"},   {"/dir", "/dir"},         {"/", "/"}, {"\\", "\\"}, {"//", "/"},
        {"/dir//", "/dir/"}, {"in\\sub\\", "in\\sub"}, {"", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(FileLocation(c.input).GetText(), c.expected);
        // Assignment has its own code path, so every row must give the same text through it as
        // through the constructor.
        FileLocation assigned;
        assigned = c.input;
        EXPECT_EQ(assigned.GetText(), c.expected);
    }
}

TEST(FileLocationTest, OnlyALoneSeparatorIsARoot) {
    EXPECT_TRUE(FileLocation("/").IsRoot());
    // The text is stored as "/dir/..", whose parent is "/dir" and whose grandparent is "/".
    // GetParent cuts text and does not resolve the "..".
    EXPECT_TRUE(FileLocation("/dir/../").GetParent().GetParent().IsRoot());
    EXPECT_TRUE(FileLocation("\\").IsRoot());
    EXPECT_FALSE(FileLocation("/a").IsRoot());
    EXPECT_FALSE(FileLocation("C:").IsRoot());
    // The trailing "\" is dropped on building, which leaves "C:", and a drive is no root under
    // POSIX rules.
    EXPECT_FALSE(FileLocation("C:\\").IsRoot());
    EXPECT_THROW(FileLocation().IsRoot(), EmptyFileLocationError);

    EXPECT_TRUE(IsAbsolutePath("/a"));
    EXPECT_TRUE(IsAbsolutePath("\\a"));
    EXPECT_TRUE(IsAbsolutePath("//server/share"));
    EXPECT_FALSE(IsAbsolutePath("C:\\a"));
    EXPECT_FALSE(IsAbsolutePath("a/b"));
    EXPECT_FALSE(IsAbsolutePath(""));
}

TEST(FileLocationTest, NameIsTheLastComponent) {
    // The last row is one byte over the FileName limit of 256, so its name reads as empty instead
    // of throwing.
    const TextCase cases[] = {
        {"/dir/file.txt", "file.txt"},
        {"dir/sub", "sub"},
        {"in\\sub", "sub"},
        {"plain", "plain"},
        {"/", ""},
        {"", ""},
        {"/d/" + std::string(257, 'n'), ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(FileLocation(c.input).GetNameText(), c.expected);
    }
    // GetName does no checking of its own; both exceptions come from the FileName constructor, for
    // the ":" and for the reserved "..".
    EXPECT_THROW(FileLocation("C:").GetName(), IllegalFileName);
    EXPECT_THROW(FileLocation("/a/..").GetName(), IllegalFileNameReserved);
}

TEST(FileLocationTest, ParentIsTheTextBeforeTheLastSeparator) {
    // "\a" answers "/" because a cut at position 0 gives the fixed root, not the separator that
    // was written.
    const TextCase cases[] = {
        {"/a/b", "/a"}, {"/a", "/"}, {"a/b", "a"}, {"a\\b", "a"}, {"a//b", "a"}, {"\\a", "/"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(FileLocation(c.input).GetParent().GetText(), c.expected);
    }
}

TEST(FileLocationTest, ParentFailuresNameTheirCause) {
    try {
        FileLocation("/").GetParent();
        FAIL() << "no exception";
    } catch (const RootHasNoParent& error) {
        EXPECT_EQ(error.GetFirstPath(), "/");
        EXPECT_EQ(error.GetErrorCode(), 0u);
    }
    try {
        // The first parent is "a", which holds no separator, so the second call throws and names
        // "a" rather than "a/b".
        FileLocation("a/b").GetParent().GetParent();
        FAIL() << "no exception";
    } catch (const InvalidFileLocation& error) {
        EXPECT_EQ(error.GetFirstPath(), "a");
    }
    EXPECT_THROW(FileLocation().GetParent(), EmptyFileLocationError);
}

TEST(FileLocationTest, ChildJoinsWithOneSeparator) {
    FileLocation dir("/dir");
    // The name is x with two backslashes on each side, and all four are trimmed before the join.
    EXPECT_EQ(FileLocation(dir, "\\\\x\\\\").GetText(), "/dir/x");
    EXPECT_EQ(FileLocation(dir, "").GetText(), "/dir");
    EXPECT_EQ(FileLocation(dir, "/").GetText(), "/dir");
    EXPECT_EQ(FileLocation(dir, "a/b").GetText(), "/dir/a/b");
    EXPECT_EQ(FileLocation(FileLocation("/"), "x").GetText(), "/x");
    EXPECT_EQ(FileLocation(FileLocation("in\\"), "x").GetText(), "in/x");
    // "/dir//" is stored as "/dir/", and the separator it kept serves for the join.
    EXPECT_EQ(FileLocation(FileLocation("/dir//"), "x").GetText(), "/dir/x");
    EXPECT_EQ(FileLocation(dir, FileName("f.txt")).GetText(), "/dir/f.txt");
    EXPECT_EQ(FileLocation(dir, FileName()).GetText(), "/dir");
    EXPECT_THROW(FileLocation(FileLocation(), "x"), EmptyFileLocationError);
}

TEST(FileLocationTest, FileCallsReceiveForwardSlashes) {
    EXPECT_EQ(FileLocation("/in\\a\\b.txt").ToLongPathForm(), "/in/a/b.txt");
    EXPECT_THROW(FileLocation().ToLongPathForm(), EmptyFileLocationError);
}

TEST(FileLocationTest, ContainmentWalksUpTheParents) {
    struct Case {
        const char* directory;
        const char* location;
        bool within;
    };
    // Whole locations are compared at each step, so "/Cache" does not match "/CacheX/a" as a
    // prefix test would. The walk from "/Cache/a" visits "/Cache/a", "/Cache" and "/", none of
    // which equals "/Cache/".
    const Case cases[] = {
        {"/Cache", "/Cache/a/b", true}, {"/Cache", "/Cache", true},  {"/", "/a", true},
        {"/Cache/", "/Cache/a", false}, {"/Cache", "/Other", false}, {"/Cache", "/CacheX/a", false},
        {"/Cache", "/cache/a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " " + c.location);
        EXPECT_EQ(IsWithinDirectory(c.directory, FileLocation(c.location)), c.within);
    }
    // The walk tries "a/b" and "a", then throws, because "a" is neither a root nor has a parent.
    EXPECT_THROW(IsWithinDirectory("x", FileLocation("a/b")), InvalidFileLocation);
    EXPECT_THROW(IsWithinDirectory("", FileLocation("/a")), EmptyFileLocationError);
    EXPECT_THROW(IsWithinDirectory("/a", FileLocation()), EmptyFileLocationError);
}

TEST(FileLocationTest, JoinRelativePathStaysUnderItsBase) {
    const FileLocation base("/in");
    // The row with a NUL passes its length of 12, as a plain literal would end at the NUL and not
    // test the cut. In "a/../../../b/..\..\c" each ".." drops "a" or "b" or finds nothing to drop,
    // so only "c" is left.
    const TextCase cases[] = {
        {"a/b\\c.txt", "/in/a/b/c.txt"},
        {"../../x", "/in/x"},
        {"a/./../b", "/in/b"},
        {"a/../../../b/..\\..\\c", "/in/c"},
        {"/abs//x/", "/in/abs/x"},
        {"", "/in"},
        {"..", "/in"},
        {std::string("a\0/../../etc", 12), "/in/a"},
        {"a/" + std::string(257, 'n') + "/b", "/in/a/b"},
        {"...", "/in/..."},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(JoinRelativePath(base, c.input).GetText(), c.expected);
    }
    EXPECT_THROW(JoinRelativePath(base, "a:b"), IllegalFileName);
    EXPECT_THROW(JoinRelativePath(base, "ok/a|b"), IllegalFileName);
}

TEST(FileLocationTest, JoinRelativePathNeverLeavesItsBaseWhateverTheMix) {
    const std::string parts[] = {"..", ".", "x", "", "y"};
    const char separators[] = {'/', '\\'};
    // The standard fixes this engine's sequence for a given seed, so a failing round fails again
    // on the next run.
    std::mt19937 random(20261216);
    const FileLocation base("/base/in");
    for (int round = 0; round < 2000; ++round) {
        std::string relative;
        // Between 0 and 7 parts are joined, each followed by a separator. A count of 0 gives the
        // empty path, which must answer the base itself.
        int count = static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i) {
            relative += parts[random() % 5];
            relative += separators[random() % 2];
        }
        SCOPED_TRACE(relative);
        FileLocation joined = JoinRelativePath(base, relative);
        ASSERT_TRUE(IsWithinDirectory("/base/in", joined));
        // IsWithinDirectory compares text, so it would accept "/base/in/.." as well; this second
        // check rules out a ".." left in the result.
        ASSERT_EQ(joined.GetText().find(".."), std::string::npos);
    }
}

}  // namespace
