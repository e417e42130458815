#include "tool/folders/option_folders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/errors/failure_context.h"
#include "testing/captured_stream.h"

namespace {

const FileLocation kToolFolder("/opt/ferrio");

// Every value of -cache and -temp is read as a path: each names the folder it leads to,
// with nothing of it left out and nothing cut back into the tool folder.
TEST(ResolveFolderOptionTest, AValueNamesTheFolderItsPathLeadsTo) {
    struct Case {
        const char* name;
        std::string value;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"one name", "store", "/opt/ferrio/store"},
        {"a name after the current folder", "./mycache", "/opt/ferrio/mycache"},
        {"a name before the current folder", "mycache/.", "/opt/ferrio/mycache"},
        {"a folder left again", "a/../b", "/opt/ferrio/b"},
        {"a folder deeper inside", "a/b", "/opt/ferrio/a/b"},
        {"a folder deeper inside, written with a backslash", "a\\b", "/opt/ferrio/a/b"},
        {"a way out of the tool folder and back in", "../ferrio/back", "/opt/ferrio/back"},
        {"a name with trailing separators of both kinds", "store/\\/", "/opt/ferrio/store"},
        {"a name of the longest length", std::string(256, 'n'),
         "/opt/ferrio/" + std::string(256, 'n')},
        {"an absolute path", "/srv/cache", "/srv/cache"},
        {"an absolute path with the current folder", "/srv/./cache/.", "/srv/cache"},
        {"an absolute path with a folder left again", "/srv/a/../cache//", "/srv/cache"},
        {"an absolute path leading above the tool folder", "/opt/ferrio/../work", "/opt/work"},
        {"the root", "//", "/"},
        {"the parent of the root", "/..", "/"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ResolveFolderOption(kToolFolder, "-cache", row.value).GetText(), row.folder);
    }
}

// A relative value that names no folder inside the tool folder is refused by -cache and
// -temp alike, the message saying what is accepted instead, and no folder is announced.
TEST(ResolveFolderOptionTest, ARelativeValueNamingNoFolderInsideIsRefusedByBothOptions) {
    const std::string kAccepted =
        ": a relative value names a folder inside the tool folder; give any other folder as an "
        "absolute path";
    struct Case {
        const char* name;
        std::string value;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"the parent", "..", "leads out of the tool folder" + kAccepted},
        {"a folder beside the tool folder", "../cachex",
         "leads out of the tool folder" + kAccepted},
        {"a folder below one beside it", "../url/tmp/", "leads out of the tool folder" + kAccepted},
        {"a way out through a folder inside", "a/../../work",
         "leads out of the tool folder" + kAccepted},
        {"the current folder", ".", "names the tool folder itself" + kAccepted},
        {"a folder left again", "a/..", "names the tool folder itself" + kAccepted},
        {"a name too long for a component", std::string(257, 'n'),
         "cannot name a folder inside the tool folder: illegal file name"},
        {"a name Windows refuses", "a:b",
         "cannot name a folder inside the tool folder: illegal "
         "file name"},
        {"a deeper name Windows refuses", "a/b?",
         "cannot name a folder inside the tool folder: "
         "illegal file name"},
    };
    using Resolver = std::function<FileLocation(std::string_view, ToolLogger&)>;
    const std::vector<std::pair<std::string, Resolver>> options = {
        {"-cache", [](std::string_view value,
                      ToolLogger& log) { return ResolveCacheFolder(kToolFolder, value, log); }},
        {"-temp", [](std::string_view value,
                     ToolLogger& log) { return ResolveTemporaryRoot(kToolFolder, value, log); }},
    };
    for (const auto& [option, resolve] : options) {
        for (const Case& row : cases) {
            SCOPED_TRACE(option + " " + row.name);
            testing_support::CapturedStream console;
            ToolLogger log(console.Get(), console.Get());
            try {
                (void)resolve(row.value, log);
                ADD_FAILURE() << "no failure";
            } catch (const FailureInContext& failure) {
                EXPECT_EQ(failure.GetMessageText(),
                          "The " + option + " value " + row.value + " " + row.why);
            }
            EXPECT_EQ(console.Text(), "") << "no folder is named";
        }
    }
}

TEST(ResolveCacheFolderTest, SaysWhichFolderIsTheCache) {
    struct Case {
        const char* name;
        std::string value;
        std::string notices;
    };
    const std::vector<Case> cases = {
        {"no value", "",
         "-cache not specified. \"-cache cache\" assumed.\nCache Folder: /opt/ferrio/cache.\n"},
        {"a relative path", "./store/", "Cache Folder: /opt/ferrio/store.\n"},
        {"an absolute path", "/srv/x/../cache", "Cache Folder: /srv/cache.\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        (void)ResolveCacheFolder(kToolFolder, row.value, log);
        EXPECT_EQ(console.Text(), row.notices);
    }
}

TEST(ResolveTemporaryRootTest, SaysWhichFolderIsTheTemporaryRoot) {
    struct Case {
        const char* name;
        std::string value;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"a name", "work/", "Temporary Folder: /opt/ferrio/work.\n"},
        {"a relative path", "a/./work//", "Temporary Folder: /opt/ferrio/a/work.\n"},
        {"an absolute path", "/srv/tmp/.", "Use: /srv/tmp as temporary folder.\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        (void)ResolveTemporaryRoot(kToolFolder, row.value, log);
        EXPECT_EQ(console.Text(), row.notice);
    }
}

}  // namespace
