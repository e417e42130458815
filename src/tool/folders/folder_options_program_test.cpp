// The built program given folder options as shell completion writes them, with trailing
// separators: each names the folder without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::ProgramResult;
using tool_test_support::ToolFolder;

// The text with every "{dir}" replaced by the tool folder.
std::string WithFolder(std::string text, const ToolFolder& folder) {
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
        text.replace(at, 5, folder.Path());
    return text;
}

TEST(FolderOptionsProgramTest, TrailingSeparatorsNameTheSameFolder) {
    struct Row {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        std::string shown;
    };
    const Row rows[] = {
        {"-cache of a name",
         {"-site", "sites.txt", "-download", "-cache", "cache/"},
         0,
         "Cache Folder: {dir}/cache.\n"},
        {"-cache of an absolute path",
         {"-site", "sites.txt", "-download", "-cache", "{dir}/store//"},
         0,
         "Cache Folder: {dir}/store.\n"},
        {"-temp of a name", {"-run", "-temp", "work/"}, 2, "Temporary Folder: {dir}/work.\n"},
        {"-temp of an absolute path",
         {"-run", "-temp", "{dir}/work//"},
         2,
         "Use: {dir}/work as temporary folder.\n"},
        {"-cache and -temp naming one folder",
         {"-site", "sites.txt", "-download", "-cache", "work/", "-temp", "{dir}/work/"},
         2,
         "ERROR: The same folder specified for -cache and -temp.  It must be different.\n"},
        // A file where the request folder goes shows which folder the value named.
        {"-remotedir",
         {"-remotedir", "{dir}/out//"},
         1,
         "ERROR: A file stands where the request folder goes: {dir}/out/ferrio."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ToolFolder folder;
        std::filesystem::create_directory(folder.Join("work"));
        std::filesystem::create_directory(folder.Join("out"));
        std::ofstream(folder.Join("out/ferrio")) << "a file";
        std::ofstream(folder.Join("sites.txt")) << "\n";
        std::vector<std::string> arguments;
        for (const std::string& argument : row.arguments)
            arguments.push_back(WithFolder(argument, folder));

        const ProgramResult result = folder.Run(arguments);

        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_NE((result.out + result.err).find(WithFolder(row.shown, folder)), std::string::npos)
            << result.out << result.err;
    }
}

}  // namespace
