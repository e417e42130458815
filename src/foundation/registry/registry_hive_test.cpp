/*
 * Checks that both hives store a change whole or not at all, with the file hive working on real
 * files in scratch folders. The tests write a registry file, change it directly or through the
 * registry functions, and then compare the file's bytes, its parsed keys or its mode. Failures are
 * brought about by refusing callbacks, damaged text, file permissions and injected file call
 * faults, and a last file test lets several processes write at once.
 */
#include "foundation/registry/registry_hive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/errors/windows_error.h"
#include "foundation/platform/file_call_faults.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/registry_export_format.h"
#include "testing/file_mode.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::EntryNames;

using namespace std::string_literals;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

using testing_support::ModeOf;

// Copies the tree because the one passed to the callback need not outlive the call: the file
// hive's root is a local of its Read.
RegistryKeyNode ReadAll(RegistryHive& hive) {
    RegistryKeyNode copy;
    EXPECT_EQ(hive.Read([&](const RegistryKeyNode& root) { copy = root; }), 0u);
    return copy;
}

// Sets one string value, creating the key and its parents as needed. A zero byte after each
// character turns ASCII into UTF-16 little-endian, so "y" becomes 79 00 00 00 with the terminator;
// other characters would come out wrong.
std::uint32_t SetText(RegistryHive& hive, std::string_view key, std::string_view name,
                      std::string_view ascii) {
    std::string data;
    for (const char c : ascii) {
        data += c;
        data += '\0';
    }
    data.append(2, '\0');
    return hive.Change([&](RegistryKeyNode& root) {
        root.CreatePath(key).SetValue(name, REG_SZ, data);
        return 0u;
    });
}

// The text has nine lines, a count the malformed-file test relies on. It mixes numbers, an escaped
// quote and a hex list so that a rewrite has several kinds of value to preserve.
const std::string kHandWrittenFile =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\r\n"
    "\"WriteMiniDumps\"=dword:00000000\r\n"
    "\"MaxDumpFiles\"=dword:00000003\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\ZurodivizuRozoza\\GlobalOptions]\r\n"
    "\"StoragePath\"=\"/var/opt/Corvane \\\"client\\\"\"\r\n"
    "\"Blob\"=hex:01,02,03\r\n";

TEST(FileRegistryHive, MissingFileReadsEmptyAndFirstChangeCreatesItPrivate) {
    testing_support::ScratchDirectory scratch;
    // Neither etc nor ferrio exists yet, so the first change also has to make the folders.
    const std::string path = scratch.Join("etc/ferrio/machine.reg");
    FileRegistryHive hive(path, "HKEY_LOCAL_MACHINE");

    EXPECT_EQ(ReadAll(hive), RegistryKeyNode("HKEY_LOCAL_MACHINE"));
    EXPECT_EQ(SetText(hive, "Software\\Corvane", "x", "y"), 0u);

    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(scratch.Join("etc/ferrio")), 0700u);
    // Software gets a section of its own although only Corvane holds a value, because a new file
    // lists the parent keys too.
    EXPECT_EQ(ReadFile(path),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n\"x\"=\"y\"\n\n");
}

TEST(FileRegistryHive, ChangingOneValueKeepsEveryOtherLinesMeaning) {
    testing_support::ScratchDirectory scratch;
    const std::string path = scratch.Join("machine.reg");
    WriteFile(path, kHandWrittenFile);
    ::chmod(path.c_str(), 0640);
    FileRegistryHive hive(path, "HKEY_LOCAL_MACHINE");

    // The path is in lower case while the file says SOFTWARE\Corvane. The match has to ignore
    // case, or a second key would appear and the comparison below would fail.
    ASSERT_EQ(SetText(hive, "software\\corvane", "New", "value"), 0u);

    RegistryKeyNode expected = ParseRegistryExport(kHandWrittenFile, path, "HKEY_LOCAL_MACHINE");
    // Twelve bytes: five characters of two bytes each, then the two-byte terminator. Without the s
    // suffix the text would end at the first NUL, after "v".
    expected.FindPath("SOFTWARE\\Corvane")->SetValue("New", REG_SZ, "v\0a\0l\0u\0e\0\0\0"s);
    EXPECT_EQ(ParseRegistryExport(ReadFile(path), path, "HKEY_LOCAL_MACHINE"), expected);
    EXPECT_EQ(ModeOf(path), 0640u) << "a replaced file keeps the mode its administrator gave it";
}

// The text with its "\n" line ends made lineEnd.
std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out.append(lineEnd);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// A machine.reg as its administrator keeps it; PASSWORD_LINE stands for the line of the
// relay password, which the settings store writes back obscured on first use.
constexpr std::string_view kAdministeredFile =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "; Ferrio on the relay host: settings kept by hand\n"
    ";   ask the network team before changing the proxy\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\n"
    "\"MaxDumpFiles\"=dword:3\n"
    "\"Blob\"=hex:01,02,\\\n"
    "  03\n"
    "\n"
    "; the relay's account\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\"
    "_Ruzodazuri Rarede_ClientRegister_ProxyPass]\n"
    "PASSWORD_LINE"
    "\"effective date\"=\"2026-01-05\"\n"
    "\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\"
    "_Ruzodazuri Rarede_ClientRegister_ProxyUser]\n"
    "  \"VALUE\" = \"alice\"\n"
    "; end\n";

TEST(FileRegistryHive, WritingThePasswordBackChangesOnlyItsLine) {
    const std::string passwordKey =
        "Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\"
        "_Ruzodazuri Rarede_ClientRegister_ProxyPass";
    // The line ends are converted before the placeholder, 13 characters long, is replaced. The
    // placeholder has no line end of its own, so passwordLine must bring one that already fits the
    // file.
    const auto fileWith = [](std::string_view passwordLine, std::string_view lineEnd) {
        std::string text = WithLineEnds(kAdministeredFile, lineEnd);
        return text.replace(text.find("PASSWORD_LINE"), 13, passwordLine);
    };
    for (const std::string_view lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CR LF");
        testing_support::ScratchDirectory scratch;
        const std::string path = scratch.Join("machine.reg");
        WriteFile(path, fileWith("\"value\"=\"secret\"" + std::string(lineEnd), lineEnd));
        FileRegistryHive machine(path, "HKEY_LOCAL_MACHINE");
        // The override takes a hive for each root; this one only fills the user's place and is not
        // written to.
        MemoryRegistryHive user("HKEY_CURRENT_USER");
        const RegistryHivesOverride hives(machine, user);

        ASSERT_TRUE(
            WriteRegistryString(RegistryRoot::LocalMachine, passwordKey, "value", "{obf}c2VjcmV0"));

        // Comparing the whole file shows that the short dword:3, the continued hex list, the
        // double blank line and the spaces around the equals sign in the user's value all stay as
        // typed.
        EXPECT_EQ(ReadFile(path),
                  fileWith("\"value\"=\"{obf}c2VjcmV0\"" + std::string(lineEnd), lineEnd));
    }
}

TEST(FileRegistryHive, ChangeThatFailsStoresNothing) {
    testing_support::ScratchDirectory scratch;
    const std::string path = scratch.Join("machine.reg");
    WriteFile(path, kHandWrittenFile);
    FileRegistryHive hive(path, "HKEY_LOCAL_MACHINE");

    // The callback edits the tree first and refuses afterwards, so the test shows that the edit
    // itself is thrown away. Its code, 2, must come back unchanged.
    EXPECT_EQ(hive.Change([](RegistryKeyNode& root) {
        root.CreatePath("Software\\Lost");
        return 2u;
    }),
              2u);
    EXPECT_EQ(ReadFile(path), kHandWrittenFile);
}

TEST(FileRegistryHive, MalformedFileIsReportedAndNeverOverwritten) {
    testing_support::ScratchDirectory scratch;
    const std::string path = scratch.Join("machine.reg");
    const std::string damaged = kHandWrittenFile + "\"Broken\"=dword:xyz\r\n";
    WriteFile(path, damaged);
    FileRegistryHive hive(path, "HKEY_LOCAL_MACHINE");

    const std::string expected = "The registry file \"" + path + "\" is malformed at line 10: ";
    try {
        SetText(hive, "Software", "x", "y");
        ADD_FAILURE() << "no error";
    } catch (const RegistryFileMalformed& error) {
        // rfind with position 0 matches only at the start, so the test fixes the beginning of the
        // message and leaves the parser's own reason open.
        EXPECT_EQ(std::string(error.GetMessageText()).rfind(expected, 0), 0u)
            << error.GetMessageText();
    }
    EXPECT_THROW(hive.Read([](const RegistryKeyNode&) {}), RegistryFileMalformed);
    EXPECT_EQ(ReadFile(path), damaged);
}

TEST(FileRegistryHive, UnreadableFileAnswersAccessDenied) {
    // Root is not held back by permission bits, so the file would open and the test could not
    // produce the error.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    testing_support::ScratchDirectory scratch;
    const std::string path = scratch.Join("machine.reg");
    WriteFile(path, kHandWrittenFile);
    ::chmod(path.c_str(), 0);
    FileRegistryHive hive(path, "HKEY_LOCAL_MACHINE");
    // 5 is ERROR_ACCESS_DENIED; the callback fails the test if it is run at all.
    EXPECT_EQ(hive.Read([](const RegistryKeyNode&) { ADD_FAILURE(); }), 5u);
    // The folder is still writable, so the lock file can be made and a rename over the file would
    // succeed. Only the failed load stops the change from replacing text it could not read.
    EXPECT_EQ(SetText(hive, "Software", "x", "y"), 5u);
}

TEST(FileRegistryHive, StoreThatFailsPartWayLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        std::function<void(testing_support::FileCallFaults&)> arrange;
        const char* message;
    };
    // The cases break the store at three successive steps: writing the new text, flushing it and
    // renaming it into place. Each errno must come out as its Windows code: ENOSPC as 0x70, EIO as
    // 0x1d and EACCES as 0x5.
    const Case cases[] = {
        {"short writes, then a full disk",
         [](testing_support::FileCallFaults& faults) {
             faults.LimitWrites(16);
             faults.Fail("PWrite", {ENOSPC, 1, "", 3});
         },
         "Windows Error 0x70: There is not enough space on the disk."},
        {"flushing to disk fails",
         [](testing_support::FileCallFaults& faults) {
             faults.Fail("FSync", {EIO, 1, ""});
         },
         "Windows Error 0x1d: The system cannot write to the specified device."},
        {"the rename fails",
         [](testing_support::FileCallFaults& faults) {
             faults.Fail("Rename", {EACCES, 1, "machine.reg"});
         },
         "Windows Error 0x5: Access is denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDirectory scratch;
        const std::string path = scratch.Join("machine.reg");
        WriteFile(path, kHandWrittenFile);
        FileRegistryHive machine(path, "HKEY_LOCAL_MACHINE");
        MemoryRegistryHive user("HKEY_CURRENT_USER");
        const RegistryHivesOverride hives(machine, user);
        const AutoRegistryKey key(RegistryRoot::LocalMachine, "SOFTWARE\\Corvane",
                                  REG_OPENED_EXISTING_KEY);
        testing_support::FileCallFaults faults;
        c.arrange(faults);
        try {
            // The faults are in force only inside the try block. The key is opened before it, and
            // the scope has ended by the time the checks below look at the folder.
            const WindowsPlatform::ScopedFileSystemCalls installed(faults);
            SetRegistryValue(key, "New", REG_SZ, std::string(100, 'v'));
            ADD_FAILURE() << "no error";
        } catch (const Windows::Error& error) {
            EXPECT_EQ(error.GetMessageText(), c.message);
        }
        EXPECT_EQ(ReadFile(path), kHandWrittenFile);
        // The half-made new file must be gone. The lock file stays, since Change creates it and
        // does not remove it.
        EXPECT_EQ(EntryNames(scratch.Path()),
                  (std::vector<std::string>{"machine.reg", "machine.reg.lock"}));
    }
}

// The file does not exist at the start, so the processes also compete to create it.
TEST(FileRegistryHive, WritersInSeveralProcessesAllLand) {
    testing_support::ScratchDirectory scratch;
    const std::string path = scratch.Join("machine.reg");
    constexpr int kProcesses = 4;
    constexpr int kWritesEach = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child opens its own hive after the fork, so no lock descriptor is shared; a
            // flock taken on a shared one would not keep the processes apart. Failures travel back
            // as the exit status, because a test failure recorded in the child would not reach the
            // parent. Ending with _exit keeps the child from going on with the tests or running
            // the parent's cleanup.
            FileRegistryHive hive(path, "HKEY_LOCAL_MACHINE");
            int failures = 0;
            for (int i = 0; i < kWritesEach; ++i) {
                failures += SetText(hive, "Software\\P" + std::to_string(p),
                                    "v" + std::to_string(i), "x") != 0;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status to trust, so WIFEXITED is asked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    FileRegistryHive hive(path, "HKEY_LOCAL_MACHINE");
    const RegistryKeyNode root = ReadAll(hive);
    for (int p = 0; p < kProcesses; ++p) {
        const RegistryKeyNode* key = root.FindPath("Software\\P" + std::to_string(p));
        ASSERT_NE(key, nullptr);
        // Each process wrote 25 different names under its own key, 100 values in all. A writer
        // that started from stale text would have wiped out another's value, and a count would
        // fall short.
        EXPECT_EQ(key->Values().size(), static_cast<std::size_t>(kWritesEach)) << p;
    }
}

TEST(MemoryRegistryHive, ChangeThatFailsLeavesTheKeysAsTheyWere) {
    MemoryRegistryHive hive;
    ASSERT_EQ(SetText(hive, "Software", "a", "b"), 0u);
    const RegistryKeyNode before = ReadAll(hive);
    // The deletion succeeds on the tree the callback sees, and the code 5 then has to discard it.
    EXPECT_EQ(hive.Change([](RegistryKeyNode& root) {
        root.DeleteSubKey("Software");
        return 5u;
    }),
              5u);
    EXPECT_EQ(ReadAll(hive), before);
}

}  // namespace
