/*
 * Runs the link walks on real symbolic links in a scratch folder. The fixture builds the tree
 * before each test, and the expected paths are spelled from its root. A successful FollowPathLinks
 * is also compared with the standard library's own answer. Failing system calls are staged by
 * installing FileCallFaults for the length of one case.
 */
#include "foundation/files/path_links.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/files/file_io_error.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_call_faults.h"
#include "testing/scratch_directory.h"

namespace {

// real/sub/inner, a file real/sub/list.txt, and links of every kind into them.
class LinkedTree : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ + "/real/sub/inner");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // any link to it is used.
        std::ofstream(root_ + "/real/sub/list.txt") << "list";
        Link("real/sub", "lnk");
        Link("lnk/list.txt", "chained");
        Link("chained", "chained-twice");
        Link(root_ + "/real", "absolute");
        // The target is relative to "real", the folder that holds the link, and not to the root of
        // the tree.
        Link("sub/inner", "real/lnin");
        // symlink does not ask whether its target exists, so "a" can point at "b" before "b" is
        // made. Together they form the loop.
        Link("b", "a");
        Link("a", "b");
    }
    void Link(const std::string& target, const std::string& name) {
        ASSERT_EQ(::symlink(target.c_str(), (root_ + "/" + name).c_str()), 0) << name;
    }

    testing_support::ScratchDirectory scratch_;
    // The scratch path may itself lead through a link, which would make every expected path differ
    // from the resolved one, so it is resolved once here. It must stay declared after scratch_,
    // because members are initialized in that order.
    const std::string root_ = std::filesystem::canonical(scratch_.Path()).string();
};

// ".." is read where the links on the way led, as the system reads it.
TEST_F(LinkedTree, APathLeadsWhereTheSystemOpensIt) {
    struct Case {
        const char* name;
        std::string path;
        std::string reached;
    };
    // In the row for "real/lnin/../mycache" the link leads to "real/sub/inner", so the ".."
    // arrives at "real/sub". Cutting the text would have given "real/mycache" instead.
    const Case cases[] = {
        {"no link", root_ + "/real/sub/list.txt", root_ + "/real/sub/list.txt"},
        {"a link in the last name", root_ + "/chained-twice", root_ + "/real/sub/list.txt"},
        {"the folder a link leads to, left", root_ + "/lnk/../x", root_ + "/real/x"},
        {"a link inside a folder, left", root_ + "/real/lnin/../mycache",
         root_ + "/real/sub/mycache"},
        {"an absolute link", root_ + "/absolute/./sub//list.txt", root_ + "/real/sub/list.txt"},
        {"names past a missing one as they stand", root_ + "/lnk/new/deeper/../x",
         root_ + "/real/sub/new/x"},
        {"the parent of the root", "/../" + root_.substr(1) + "/lnk", root_ + "/real/sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reached = "unset";
        EXPECT_EQ(FollowPathLinks(c.path, reached), 0u);
        EXPECT_EQ(reached, c.reached);
        // An independent check on the expected column: weakly_canonical also resolves the part
        // that exists and takes the rest as it stands.
        EXPECT_EQ(reached, std::filesystem::weakly_canonical(c.path).string());
    }
}

// Only a ".." follows the links before it; every other name stays as written.
TEST_F(LinkedTree, DotDotLeavesTheFolderThatTheLinksBeforeItLeadTo) {
    struct Case {
        const char* name;
        std::string path;
        std::uint32_t code;
        std::string read;  // on failure: the path whose links could not be followed
    };
    // In "absolute/lnin/../.." the first ".." leaves "real/sub/inner" for "real/sub" and the
    // second arrives at "real". "chained-twice" leads to a file, so the ".." after it stops with
    // code 3, and read keeps the link's name as written.
    const Case cases[] = {
        {"a link left", root_ + "/lnk/../x", 0, root_ + "/real/x"},
        {"links kept", root_ + "/lnk/./chained//", 0, root_ + "/lnk/chained"},
        {"a link inside a link left", root_ + "/absolute/lnin/../..", 0, root_ + "/real"},
        {"names past a missing one", root_ + "/new/../lnk/new/deeper/../x", 0,
         root_ + "/real/sub/new/x"},
        {"the parent of the root", "/../..", 0, "/"},
        {"a file left", root_ + "/chained-twice/../x", 3, root_ + "/chained-twice"},
        {"a loop left", root_ + "/a/../x", kErrnoErrorBase + ELOOP, root_ + "/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string read;
        EXPECT_EQ(ReadDotDotAsTheSystemDoes(c.path, read), c.code);
        EXPECT_EQ(read, c.read);
    }
}

TEST_F(LinkedTree, AWalkThatStopsAnswersWhatStoppedItAndNamesTheLocation) {
    using testing_support::FileCallFaults;
    struct Case {
        const char* name;
        std::string path;
        const char* failingCall;  // null: none
        std::uint32_t code;
    };
    // The rows without a failing call stop on the tree alone: the loop of "a" and "b" runs into
    // the link limit, and "chained" ends in a file that can have no name below it.
    const Case cases[] = {
        {"a loop", root_ + "/a", nullptr, kErrnoErrorBase + ELOOP},
        {"a loop on the way", root_ + "/b/list.txt", nullptr, kErrnoErrorBase + ELOOP},
        {"a name after a file", root_ + "/chained/x", nullptr, 3},
        {"a link that cannot be read", root_ + "/chained", "ReadLink", 30},
        {"a folder that may not be searched", root_ + "/real/sub/list.txt", "LStat", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileCallFaults faults;
        if (c.failingCall != nullptr) {
            // A failing LStat reports EACCES and a failing ReadLink reports EIO, which the rows
            // above expect back as codes 5 and 30.
            faults.Fail(c.failingCall, {std::string(c.failingCall) == "LStat" ? EACCES : EIO, -1});
        }
        // Declared after faults, so it is destroyed first, at the end of each case. It is still in
        // place for the throwing call below, which has to meet the same failure.
        const WindowsPlatform::ScopedFileSystemCalls installed(faults);
        std::string reached = "unset";
        EXPECT_EQ(FollowPathLinks(c.path, reached), c.code);
        // The marker text shows that a stopped walk does not write to reached.
        EXPECT_EQ(reached, "unset");
        try {
            (void)FileTheLinksLeadTo(FileLocation(c.path));
            ADD_FAILURE() << "no failure";
        } catch (const FileIOError& error) {
            // The exception names the path as the caller gave it, not the link or folder where the
            // walk stopped.
            EXPECT_EQ(error.GetFirstPath(), c.path);
            EXPECT_EQ(error.GetErrorCode(), c.code);
        }
    }
}

}  // namespace
