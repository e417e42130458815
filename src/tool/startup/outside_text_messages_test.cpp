// The built program quoting what it read from the user's files: a huge line of a site
// list or a file list, or a huge URL in it, appears in its messages cut to a few hundred
// bytes with its length, on the console, in the tool log and in the debug log alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tool/startup/tool_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using tool_test_support::ProgramResult;
using tool_test_support::ToolFolder;

constexpr std::size_t kHuge = 1 << 20;
// Room for the messages around one quoted text.
constexpr std::uintmax_t kFewMessages = 4096;

std::uintmax_t LogBytes(const ToolFolder& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".log") || name.starts_with("FerrioDebugOut")) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

TEST(OutsideTextMessages, HugeLinesOfTheUsersFilesAreQuotedCut) {
    const std::string filler(kHuge, 'x');
    const std::string length = "... (" + std::to_string(kHuge) + " bytes)";
    struct Case {
        const char* name;
        std::string file;
        std::string line;
        std::vector<std::string> arguments;
        std::string quoted;  // on standard error
    };
    const Case cases[] = {
        {"site-list line of invalid format",
         "sites.txt",
         filler,
         {"-site", "sites.txt"},
         "Site List file contains line of invalid format: " + std::string(256, 'x') + length},
        {"site-list line naming an unknown site",
         "sites.txt",
         "G::name::http://unknown.test/" + filler,
         {"-site", "sites.txt"},
         "Invalid site[name : http://unknown.test/" + std::string(256 - 20, 'x') + "... (" +
             std::to_string(kHuge + 20) + " bytes)] specified."},
        {"file-list line of invalid format",
         "files.txt",
         filler,
         {"-download", "-file", "files.txt"},
         "Line of invalid format: " + std::string(256, 'x') + length},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFolder folder;
        fs::create_directory(folder.Join("cache"));
        std::ofstream(folder.Join(c.file), std::ios::binary) << c.line << "\r\n";
        const ProgramResult run = folder.Run(c.arguments);
        EXPECT_NE(run.err.find(c.quoted), std::string::npos) << run.err.substr(0, 1000);
        EXPECT_LT(run.out.size() + run.err.size(), kFewMessages);
        EXPECT_LT(LogBytes(folder), kFewMessages) << "the tool log and the debug log";
    }
}

}  // namespace
