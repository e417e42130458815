#include "tool/folders/option_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors/failure_context.h"
#include "testing/captured_stream.h"

namespace {

const FileLocation kToolFolder("/opt/ferrio");

TEST(ResolveCacheFolderTest, NamesTheFolderAndSaysWhichItIs) {
    struct Case {
        const char* name;
        std::string value;
        std::string folder;
        std::string notices;
    };
    const std::vector<Case> cases = {
        {"no value", "", "/opt/ferrio/cache",
         "-cache not specified. \"-cache cache\" assumed.\nCache Folder: /opt/ferrio/cache.\n"},
        {"one name", "store", "/opt/ferrio/store", "Cache Folder: /opt/ferrio/store.\n"},
        {"an absolute path", "/srv/cache", "/srv/cache", "Cache Folder: /srv/cache.\n"},
        {"a name of the longest length", std::string(256, 'n'),
         "/opt/ferrio/" + std::string(256, 'n'),
         "Cache Folder: /opt/ferrio/" + std::string(256, 'n') + ".\n"},
        {"a name with a trailing separator", "store/", "/opt/ferrio/store",
         "Cache Folder: /opt/ferrio/store.\n"},
        {"a name with trailing separators of both kinds", "store/\\/", "/opt/ferrio/store",
         "Cache Folder: /opt/ferrio/store.\n"},
        {"an absolute path with trailing separators", "/srv/cache//", "/srv/cache",
         "Cache Folder: /srv/cache.\n"},
        {"the root", "//", "/", "Cache Folder: /.\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        EXPECT_EQ(ResolveCacheFolder(kToolFolder, row.value, log).GetText(), row.folder);
        EXPECT_EQ(console.Text(), row.notices);
    }
}

TEST(ResolveCacheFolderTest, ARelativeValueThatIsNoSingleNameIsRefusedWithWhy) {
    struct Case {
        const char* name;
        std::string value;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"a name too long for a component", std::string(257, 'n'), "illegal file name"},
        {"the parent", "..", "illegal file name reserved"},
        {"two components", "a/b", "illegal file name"},
        {"two components and a trailing separator", "a/b/", "illegal file name"},
        {"a backslash", "a\\b", "illegal file name"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        try {
            (void)ResolveCacheFolder(kToolFolder, row.value, log);
            ADD_FAILURE() << "no failure";
        } catch (const FailureInContext& failure) {
            EXPECT_EQ(failure.GetMessageText(), "The -cache value " + row.value +
                                                    " cannot name a folder inside the tool "
                                                    "folder: " +
                                                    row.why);
        }
        EXPECT_EQ(console.Text(), "") << "no folder is named";
    }
}

TEST(ResolveTemporaryRootTest, NamesTheFolderWithoutTrailingSeparators) {
    struct Case {
        const char* name;
        std::string value;
        std::string folder;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"a name", "work", "/opt/ferrio/work", "Temporary Folder: /opt/ferrio/work.\n"},
        {"a name with a trailing separator", "work/", "/opt/ferrio/work",
         "Temporary Folder: /opt/ferrio/work.\n"},
        {"a path with trailing separators", "a/work//", "/opt/ferrio/a/work",
         "Temporary Folder: /opt/ferrio/a/work.\n"},
        {"an absolute path", "/srv/tmp", "/srv/tmp", "Use: /srv/tmp as temporary folder.\n"},
        {"an absolute path with trailing separators", "/srv/tmp//", "/srv/tmp",
         "Use: /srv/tmp as temporary folder.\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        EXPECT_EQ(ResolveTemporaryRoot(kToolFolder, row.value, log).GetText(), row.folder);
        EXPECT_EQ(console.Text(), row.notice);
    }
}

}  // namespace
