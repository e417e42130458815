// The built program making a machine key where none was: the user hears of it once, on
// the console and in both logs, since passwords stored under an earlier key no longer open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::ProgramResult;
using tool_test_support::ReadWholeFile;
using tool_test_support::RunAs;
using tool_test_support::ToolFolder;

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The daily tool logs of the folder.
std::string ToolLogs(const ToolFolder& folder) {
    std::string logs;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().extension() == ".log") logs += ReadWholeFile(entry.path());
    return logs;
}

// A password obscured under a key that no file holds any more.
constexpr const char* kPasswordOfALostKey = "{obf}AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";

// Points the run at a machine key file that is not there yet and stores the server
// database's password in the machine settings; gives the key file's path.
std::string UseNewKeyWithStoredPassword(ToolFolder& folder, const std::string& password) {
    const std::string keyFile = folder.Join("keys/machine.key").string();
    folder.AddEnvironment("FERRIO_MACHINE_KEY=" + keyFile);
    std::filesystem::create_directory(folder.Join("registry"));
    std::ofstream(folder.Join("registry/machine.reg"))
        << "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede\\Database]\n"
           "\"Password\"=\""
        << password << "\"\n";
    return keyFile;
}

TEST(NewMachineKeyProgramTest, AKeyMadeAnewIsAnnouncedOnceWithItsFile) {
    ToolFolder folder;
    const std::string keyFile = UseNewKeyWithStoredPassword(folder, kPasswordOfALostKey);
    const std::string notice = "A new machine key was made: " + keyFile +
                               ". Passwords stored under an earlier key cannot be opened with it "
                               "and must be given again.";

    const ProgramResult first = folder.Run({"-remotedir", "out"});
    EXPECT_EQ(first.exitCode, 1);
    EXPECT_EQ(CountOf(first.out, notice + "\n"), 1u) << first.out;
    EXPECT_EQ(CountOf(ToolLogs(folder), notice + "\r\n"), 1u);
    EXPECT_EQ(CountOf(ReadWholeFile(folder.Join("FerrioDebugOut.txt")), notice), 1u);
    EXPECT_NE(first.err.find("cannot be opened with this machine's key"), std::string::npos)
        << first.err;
    EXPECT_TRUE(std::filesystem::exists(keyFile));

    const ProgramResult second = folder.Run({"-remotedir", "out"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(CountOf(second.out, "machine key"), 0u) << "the key is there now: " << second.out;
    EXPECT_EQ(CountOf(ToolLogs(folder), notice), 1u);
}

// The notice warns of passwords to give again only when one is stored, and reaches the
// debug log once also when the tool log copies its lines there (-debug).
TEST(NewMachineKeyProgramTest, ThePasswordWarningComesOnlyWithAStoredPassword) {
    struct Case {
        const char* name;
        const char* password;  // the database's stored password
        std::vector<std::string> options;
        bool warned;
    };
    const Case cases[] = {
        {"a password obscured under a lost key", kPasswordOfALostKey, {"-debug"}, true},
        // Obscured on its first use, under the key that use makes.
        {"a fresh machine's password in the clear", "secret", {}, false},
        {"the same with the debug echo", "secret", {"-debug"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFolder folder;
        const std::string keyFile = UseNewKeyWithStoredPassword(folder, c.password);
        std::vector<std::string> arguments = {"-remotedir", "out"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());

        const ProgramResult result = folder.Run(arguments);

        const std::string notice = "A new machine key was made: " + keyFile + ".";
        const std::string warning =
            " Passwords stored under an earlier key cannot be opened with it and must be given "
            "again.";
        const std::string expected = notice + (c.warned ? warning : "") + "\n";
        EXPECT_EQ(CountOf(result.out, expected), 1u) << result.out;
        EXPECT_EQ(CountOf(ReadWholeFile(folder.Join("FerrioDebugOut.txt")), notice), 1u)
            << ReadWholeFile(folder.Join("FerrioDebugOut.txt"));
        EXPECT_EQ(CountOf(ToolLogs(folder), notice), 1u);
    }
}

// A key that cannot be made stops every road that needs it before the road changes
// anything, and says what the key is for, where it was to be made and how to name another
// place; the file error's own line follows.
TEST(NewMachineKeyProgramTest, AKeyThatCannotBeMadeIsToldBeforeAnythingIsMade) {
    const bool asNobody = tool_test_support::NobodyAccount() && geteuid() == 0;
    enum class Blocker { FileOnTheWay, ForeignFolder };
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        Blocker blocker;
        bool terminal;
        bool response;
    };
    const Case cases[] = {
        {"a request by a user who may not make the key's folder",
         {"-remotedir", "drop"},
         Blocker::ForeignFolder,
         false,
         false},
        {"a request with a file where the key's folder goes",
         {"-remotedir", "drop"},
         Blocker::FileOnTheWay,
         false,
         false},
        {"an import", {"-run"}, Blocker::FileOnTheWay, false, true},
        {"the interactive mode's request", {}, Blocker::FileOnTheWay, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.blocker == Blocker::ForeignFolder && !asNobody) continue;
        ToolFolder folder;
        const std::string keyFile = UseNewKeyWithStoredPassword(folder, "secret");
        // The user may write the settings and the folder that the request goes to.
        std::filesystem::permissions(folder.Join("registry"), std::filesystem::perms::all);
        std::filesystem::permissions(folder.Join("registry/machine.reg"),
                                     std::filesystem::perms(0666));
        std::filesystem::create_directory(folder.Join("drop"));
        std::filesystem::permissions(folder.Join("drop"), std::filesystem::perms::all);
        if (c.blocker == Blocker::FileOnTheWay) std::ofstream(folder.Join("keys")) << "";
        if (c.response) std::ofstream(folder.Join("FerrioResponse")) << "";

        const ProgramResult result =
            c.terminal ? folder.RunOnTerminal(c.arguments)
                       : folder.Run(c.arguments, c.blocker == Blocker::ForeignFolder ? RunAs::Nobody
                                                                                     : RunAs::Root);

        EXPECT_EQ(result.exitCode, 1);
        // What the key is for, where it was to be made, how to name another place, and
        // the failure's own line after it.
        const std::string words = "ERROR: Could not use the machine key " + keyFile +
                                  " that obscures stored passwords (FERRIO_MACHINE_KEY names "
                                  "another place): ";
        EXPECT_NE(result.err.find(words), std::string::npos) << result.err;
        if (c.blocker == Blocker::ForeignFolder) {
            const std::size_t told = result.err.find(words + "permission denied to write in ");
            EXPECT_NE(told, std::string::npos) << result.err;
            EXPECT_NE(result.err.find(".\nERROR: File I/O error occured: 5 File error \"class "
                                      "FilePermissionError\" on \"" +
                                          folder.Join("keys").string() +
                                          "\" : \"Windows Error 0x5: Access is denied.\"\n",
                                      told),
                      std::string::npos)
                << result.err;
        }
        EXPECT_FALSE(std::filesystem::exists(folder.Join("drop/ferrio")));
        EXPECT_FALSE(std::filesystem::exists(keyFile));
        EXPECT_NE(
            ReadWholeFile(folder.Join("registry/machine.reg")).find("\"Password\"=\"secret\""),
            std::string::npos);
    }
}

}  // namespace
