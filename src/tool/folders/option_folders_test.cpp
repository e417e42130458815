/*
 * Checks the folder option resolvers against tables of values, each row giving the resulting path,
 * the refusal or the notices. Most tests use a fixed tool folder and create nothing on disk, since
 * the reading of a path does not need its folders to exist. The test of ".." after links builds a
 * real tree in a scratch directory instead. Where notices matter, the logger writes into a
 * captured stream, which also shows that a refused value announces nothing.
 */
#include "tool/folders/option_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/errors/failure_context.h"
#include "testing/captured_stream.h"
#include "testing/scratch_directory.h"

namespace {

// The expected paths hold as long as no symbolic link stands where a row's ".." leaves a folder,
// because links are followed there.
const FileLocation kToolFolder("/opt/ferrio");

// Every value of -cache and -temp is read as a path: each names the folder it leads to,
// with nothing of it left out and nothing cut back into the tool folder.
TEST(ResolveFolderOptionTest, AValueNamesTheFolderItsPathLeadsTo) {
    // The texts are std::string so that rows can build names of an exact length.
    struct Case {
        const char* name;
        std::string value;
        std::string folder;
    };
    // Only the end of the path decides: "../ferrio/back" goes from /opt/ferrio up to /opt and down
    // again to /opt/ferrio/back, so it is accepted. The names of 255 bytes are the longest that
    // pass, and ".." at the root stays at the root.
    const std::vector<Case> cases = {
        {"one name", "store", "/opt/ferrio/store"},
        {"a name after the current folder", "./mycache", "/opt/ferrio/mycache"},
        {"a name before the current folder", "mycache/.", "/opt/ferrio/mycache"},
        {"a folder left again", "a/../b", "/opt/ferrio/b"},
        {"a folder deeper inside", "a/b", "/opt/ferrio/a/b"},
        {"a folder deeper inside, written with a backslash", "a\\b", "/opt/ferrio/a/b"},
        {"a way out of the tool folder and back in", "../ferrio/back", "/opt/ferrio/back"},
        {"a name with trailing separators of both kinds", "store/\\/", "/opt/ferrio/store"},
        {"a name of the longest length", std::string(255, 'n'),
         "/opt/ferrio/" + std::string(255, 'n')},
        {"an absolute path with a name of the longest length", "/srv/" + std::string(255, 'n'),
         "/srv/" + std::string(255, 'n')},
        {"an absolute path", "/srv/cache", "/srv/cache"},
        {"an absolute path with the current folder", "/srv/./cache/.", "/srv/cache"},
        {"an absolute path with a folder left again", "/srv/a/../cache//", "/srv/cache"},
        {"an absolute path leading above the tool folder", "/opt/ferrio/../work", "/opt/work"},
        {"the root", "//", "/"},
        {"the parent of the root", "/..", "/"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Compares the text exactly, so a separator left at the end would fail the row.
        EXPECT_EQ(ResolveFolderOption(kToolFolder, "-cache", row.value).GetText(), row.folder);
    }
}

// A relative value that names no folder inside the tool folder is refused by -cache and
// -temp alike, the message saying what is accepted instead, and no folder is announced.
TEST(ResolveFolderOptionTest, ARelativeValueNamingNoFolderInsideIsRefusedByBothOptions) {
    // Repeats the ending that RefuseFolderOption adds. Rows without it are refused for a name's
    // length or characters, which have their own wording.
    const std::string kAccepted =
        ": a relative value names a folder inside the tool folder; give any other folder as an "
        "absolute path";
    struct Case {
        const char* name;
        std::string value;
        std::string why;
    };
    // "a/../../work" passes through /opt/ferrio/a, /opt/ferrio and /opt to end at /opt/work,
    // outside. The row below /srv shows that the length limit holds for absolute values too, and
    // "a/b?" that names after the first are checked as well.
    const std::vector<Case> cases = {
        {"the parent", "..", "leads out of the tool folder" + kAccepted},
        {"a folder beside the tool folder", "../cachex",
         "leads out of the tool folder" + kAccepted},
        {"a folder below one beside it", "../url/tmp/", "leads out of the tool folder" + kAccepted},
        {"a way out through a folder inside", "a/../../work",
         "leads out of the tool folder" + kAccepted},
        {"the current folder", ".", "names the tool folder itself" + kAccepted},
        {"a folder left again", "a/..", "names the tool folder itself" + kAccepted},
        {"a name one byte longer than Linux gives a folder", std::string(256, 'n'),
         "cannot name a folder: a name in it is 256 bytes long, and a folder's name may have "
         "255 at most"},
        {"a name far too long", "a/" + std::string(257, 'n'),
         "cannot name a folder: a name in it is 257 bytes long, and a folder's name may have "
         "255 at most"},
        {"an absolute path with a name too long", "/srv/" + std::string(256, 'n') + "/x",
         "cannot name a folder: a name in it is 256 bytes long, and a folder's name may have "
         "255 at most"},
        {"a name Windows refuses", "a:b",
         "cannot name a folder inside the tool folder: illegal "
         "file name"},
        {"a deeper name Windows refuses", "a/b?",
         "cannot name a folder inside the tool folder: "
         "illegal file name"},
    };
    using Resolver = std::function<FileLocation(std::string_view, ToolLogger&)>;
    // The lambdas give both resolvers one signature, so each row runs against both. The text
    // beside each is the option name expected in the message.
    const std::vector<std::pair<std::string, Resolver>> options = {
        {"-cache", [](std::string_view value,
                      ToolLogger& log) { return ResolveCacheFolder(kToolFolder, value, log); }},
        {"-temp", [](std::string_view value,
                     ToolLogger& log) { return ResolveTemporaryRoot(kToolFolder, value, log); }},
    };
    for (const auto& [option, resolve] : options) {
        for (const Case& row : cases) {
            SCOPED_TRACE(option + " " + row.name);
            // A new stream for each run keeps the output of one row out of the next one's check.
            testing_support::CapturedStream console;
            ToolLogger log(console.Get(), console.Get());
            try {
                (void)resolve(row.value, log);
                // Reached only when the resolver returned. The failure is not fatal, so the
                // console check below and the remaining rows still run.
                ADD_FAILURE() << "no failure";
            } catch (const FailureInContext& failure) {
                // The whole message must match. An exception of another type is not caught here
                // and fails the test.
                EXPECT_EQ(failure.GetMessageText(),
                          "The " + option + " value " + row.value + " " + row.why);
            }
            // Holds because the resolvers print the folder only after resolving it. An empty value
            // could not be a row here: for -cache it prints its "assumed" notice and succeeds.
            EXPECT_EQ(console.Text(), "") << "no folder is named";
        }
    }
}

// A ".." leaves the folder that the path so far leads to, as the system reads it; the
// other names stay as written, links and all. In a tree of real folders and links:
//   tool/sub/inner, tool/lnin -> sub/inner, tool/lnout -> ../real, real/sub,
//   lnk -> real/sub, toollink -> tool, loop -> loop
TEST(ResolveFolderOptionTest, DotDotLeavesTheFolderThatTheLinksLeadTo) {
    testing_support::ScratchDirectory scratch;
    // The scratch path may itself run through a link. Following links before a ".." would then
    // give other texts than the expected ones, so the root is made free of links first.
    const std::string root = std::filesystem::canonical(scratch.Path()).string();
    std::filesystem::create_directories(root + "/tool/sub/inner");
    std::filesystem::create_directories(root + "/real/sub");
    // A link's relative target counts from the folder that holds the link: "../real" in tool leads
    // to real beside it.
    std::filesystem::create_symlink("sub/inner", root + "/tool/lnin");
    std::filesystem::create_symlink("../real", root + "/tool/lnout");
    std::filesystem::create_symlink("real/sub", root + "/lnk");
    std::filesystem::create_symlink("tool", root + "/toollink");
    // Points to itself, so following it can never reach a folder.
    std::filesystem::create_symlink("loop", root + "/loop");
    const FileLocation tool(root + "/tool");
    struct Case {
        const char* name;
        std::string toolFolder;
        std::string value;
        std::string folder;  // {root} for the tree; empty: refused
        std::string why = "";
    };
    // In the first row lnk leads to real/sub, ".." goes up to real, and x gives real/x; cutting
    // the text alone would give x in the root. With toollink, "../tool/x" ends in tool/x, which is
    // not below the path toollink but is below the folder it leads to, and the result is written
    // as toollink/x. "lnin/../.." climbs from sub/inner to sub and then to tool itself.
    const std::vector<Case> cases = {
        {"absolute, a link left", "tool", "{root}/lnk/../x", "{root}/real/x"},
        {"absolute, a link kept", "tool", "{root}/lnk/x/.", "{root}/lnk/x"},
        {"relative, a link left", "tool", "lnin/../mycache", "{root}/tool/sub/mycache"},
        {"relative, a link kept", "tool", "lnin/x", "{root}/tool/lnin/x"},
        {"relative, out through a link and back in", "tool", "lnout/../tool/back",
         "{root}/tool/back"},
        {"relative, back in through the tool folder's own link", "toollink", "../tool/x",
         "{root}/toollink/x"},
        {"relative, out through a link", "tool", "lnout/..", "",
         "leads out of the tool folder: a relative value names a folder inside the tool "
         "folder; give any other folder as an absolute path"},
        {"relative, out past the folder a link leads to", "tool", "lnin/../..", "",
         "names the tool folder itself: a relative value names a folder inside the tool "
         "folder; give any other folder as an absolute path"},
        {"absolute, a loop before a ..", "tool", "{root}/loop/../x", "",
         "cannot name a folder: File error \"class FileIOError\" on \"{root}/loop\""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Works on a copy and searches from the start after each replacement, which ends only
        // because the root's path does not contain the mark.
        auto inTree = [&](std::string text) {
            for (auto at = text.find("{root}"); at != std::string::npos; at = text.find("{root}"))
                text.replace(at, 6, root);
            return text;
        };
        const std::string value = inTree(row.value);
        const FileLocation toolFolder(root + "/" + row.toolFolder);
        // Both outcomes are checked: a folder returned for a row to be refused differs from the
        // empty text, and a refusal of a row with a folder fails in the handler.
        try {
            const FileLocation folder = ResolveFolderOption(toolFolder, "-temp", value);
            EXPECT_EQ(folder.GetText(), inTree(row.folder));
        } catch (const FailureInContext& failure) {
            EXPECT_EQ(row.folder, "") << failure.GetMessageText();
            const std::string told(failure.GetMessageText());
            // Finding the text at position 0 means that the message starts with it. The rest is
            // left open because the file error for the loop continues after the path.
            EXPECT_EQ(told.rfind("The -temp value " + value + " " + inTree(row.why), 0), 0u)
                << told;
        }
    }
}

TEST(ResolveCacheFolderTest, SaysWhichFolderIsTheCache) {
    struct Case {
        const char* name;
        std::string value;
        std::string notices;
    };
    // The empty value gives two notices, the assumed default first and then the folder. The other
    // rows show that the notice names the resolved folder, not the value as typed:
    // "/srv/x/../cache" is announced as /srv/cache.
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
        // Compares all the output, so an additional notice or another order would fail.
        EXPECT_EQ(console.Text(), row.notices);
    }
}

TEST(ResolveTemporaryRootTest, SaysWhichFolderIsTheTemporaryRoot) {
    struct Case {
        const char* name;
        std::string value;
        std::string notice;
    };
    // Relative values are announced with "Temporary Folder:" and the absolute one with "Use:". In
    // "a/./work//" the "." and the empty components drop out, leaving a/work below the tool
    // folder.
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
        // The folders need not exist: the root is announced without being looked for.
        EXPECT_EQ(console.Text(), row.notice);
    }
}

}  // namespace
