// The built program given folder options as users write them: with trailing separators
// as shell completion writes them, with "." and "..", naming a file.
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

struct FolderOptionRun {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    std::string shown;
};

// Each run in a tool folder of its own holding the folders "work", "out" and "sub/inner",
// the links "worklink" to "work" and "lnin" to "sub/inner", the files "afile" and
// "out/ferrio", and an empty site list.
void ExpectFolderOptionRuns(const std::vector<FolderOptionRun>& runs) {
    for (const FolderOptionRun& run : runs) {
        SCOPED_TRACE(run.what);
        ToolFolder folder;
        std::filesystem::create_directory(folder.Join("work"));
        std::filesystem::create_directory_symlink("work", folder.Join("worklink"));
        std::filesystem::create_directories(folder.Join("sub/inner"));
        std::filesystem::create_directory_symlink("sub/inner", folder.Join("lnin"));
        std::filesystem::create_directory(folder.Join("out"));
        std::ofstream(folder.Join("out/ferrio")) << "a file";
        std::ofstream(folder.Join("afile")) << "a file";
        std::ofstream(folder.Join("sites.txt")) << "\n";
        std::vector<std::string> arguments;
        for (const std::string& argument : run.arguments)
            arguments.push_back(WithFolder(argument, folder));

        const ProgramResult result = folder.Run(arguments);

        EXPECT_EQ(result.exitCode, run.exitCode) << result.err;
        EXPECT_NE((result.out + result.err).find(WithFolder(run.shown, folder)), std::string::npos)
            << result.out << result.err;
    }
}

TEST(FolderOptionsProgramTest, TrailingSeparatorsNameTheSameFolder) {
    ExpectFolderOptionRuns({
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
    });
}

// A run that gets past the options ends at the missing response (2) or completes (0); a
// refused value ends at the options (2) before any site is gathered.
TEST(FolderOptionsProgramTest, DotsAreReadAsAPathAndAValueLeadingOutIsRefused) {
    const std::string kAccepted =
        ": a relative value names a folder inside the tool folder; give any other folder as an "
        "absolute path\n";
    ExpectFolderOptionRuns({
        {"-cache after the current folder",
         {"-site", "sites.txt", "-download", "-cache", "./mycache"},
         0,
         "Cache Folder: {dir}/mycache.\n"},
        {"-cache before the current folder",
         {"-site", "sites.txt", "-download", "-cache", "mycache/."},
         0,
         "Cache Folder: {dir}/mycache.\n"},
        {"-cache of a folder left again",
         {"-site", "sites.txt", "-download", "-cache", "a/../b"},
         0,
         "Cache Folder: {dir}/b.\n"},
        {"-temp after the current folder",
         {"-run", "-temp", "./work"},
         2,
         "Temporary Folder: {dir}/work.\n"},
        {"-temp through a link",
         {"-run", "-temp", "worklink/."},
         2,
         "Temporary Folder: {dir}/worklink.\n"},
        {"-temp beside the tool folder",
         {"-run", "-temp", "../cachex"},
         2,
         "ERROR: The -temp value ../cachex leads out of the tool folder" + kAccepted},
        {"-temp below a folder beside the tool folder",
         {"-run", "-temp", "../url/tmp/"},
         2,
         "ERROR: The -temp value ../url/tmp/ leads out of the tool folder" + kAccepted},
        {"-cache beside the tool folder, before gathering",
         {"-site", "sites.txt", "-download", "-cache", "../cachex"},
         2,
         "ERROR: The -cache value ../cachex leads out of the tool folder" + kAccepted},
        {"-cache of the tool folder itself",
         {"-site", "sites.txt", "-download", "-cache", "."},
         2,
         "ERROR: The -cache value . names the tool folder itself" + kAccepted},
        // ".." leaves the folder that the link leads to, as the system reads it.
        {"-cache of a link left again",
         {"-site", "sites.txt", "-download", "-cache", "lnin/../mycache"},
         0,
         "Cache Folder: {dir}/sub/mycache.\n"},
        {"-temp of an absolute path through a link left again",
         {"-run", "-temp", "{dir}/lnin/../x"},
         2,
         "Use: {dir}/sub/x as temporary folder.\n"},
        {"-cache of a name longer than a folder's may be",
         {"-site", "sites.txt", "-download", "-cache", std::string(256, 'n')},
         2,
         "ERROR: The -cache value " + std::string(256, 'n') +
             " cannot name a folder: a name in it is 256 bytes long, and a folder's name may "
             "have 255 at most\n"},
        {"-temp of an absolute path with a name longer than a folder's may be",
         {"-run", "-temp", "{dir}/" + std::string(256, 'n')},
         2,
         " cannot name a folder: a name in it is 256 bytes long, and a folder's name may have "
         "255 at most\n"},
        {"-temp naming a file",
         {"-run", "-temp", "afile"},
         2,
         "ERROR: Specified temporary folder {dir}/afile is not a folder.\n"},
    });
}

}  // namespace
