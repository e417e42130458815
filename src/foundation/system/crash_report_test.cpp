/*
 * Throws real exceptions under the crash-report guard and judges it by the files left on disk and
 * by the outcome it filled in. The fixture gives each test its own scratch directory and two
 * in-memory registry hives that stand in for the machine's and the user's. A fixture test first
 * arranges settings, site and earlier files, then calls Fail, then looks at the folders through
 * Reports and the CrashFile helpers. Two tests need no fixture: the one on which exceptions count
 * as faults, and the one that asks for a report with no exception in flight.
 */
#include "foundation/system/crash_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_io_error.h"
#include "foundation/registry/registry.h"
#include "testing/scratch_directory.h"

namespace {

// A fault of the program, which writes a report.
class ReportedFault : public RequirementFailure {
public:
    using RequirementFailure::RequirementFailure;
};

// A file that cannot be opened gives empty text rather than an error, so a test that expects
// content fails on its comparison.
std::string CrashFileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The report's "Message: " line, or the whole text of a file that is none.
std::string CrashFileMessage(const std::string& path) {
    // The search includes the line break before "Message: ", so the words count only at the start
    // of a line after the first. Those ten characters are what the 10 below skips.
    const std::string text = CrashFileText(path);
    const std::size_t at = text.find("\nMessage: ");
    if (at == std::string::npos) return text;
    const std::size_t begin = at + 10;
    // If the message is the last line and has no line break, find gives npos. The length is then
    // larger than the rest of the text, and substr cuts it off at the end.
    return text.substr(begin, text.find('\n', begin) - begin);
}

// Member order matters here: scratch_ exists before the constructor body derives paths from it,
// and the hives are declared before override_, so they outlive the override that refers to them.
class CrashReportTest : public ::testing::Test {
protected:
    // Only paths are composed here. Neither "bin" nor "appdata" is created, so a test that needs
    // one of them with files in it makes it itself, and the first report of a run finds no folder
    // waiting.
    CrashReportTest() {
        site_.programPath = scratch_.Join("bin/tool.exe");
        site_.userName = "alice";
        site_.localApplicationData = scratch_.Join("appdata");
    }

    // Runs a failing operation under the guard; checks that the failure goes on, and
    // answers the path the guard gave for the report (the whole outcome in report_).
    template <typename Exception>
    std::string Fail(const Exception& exception) {
        // The throw copies the exception by its static type, so the template parameter decides
        // which class the guard sees. This also lets Fail(42) throw a plain int.
        bool reachedCaller = false;
        // Both fields start with a text that no test expects. An outcome the guard leaves
        // untouched therefore cannot pass for "no report was due", which is two empty strings.
        report_ = {"not set", "not set"};
        try {
            RunWithCrashReports([&] { throw exception; }, report_, site_);
        } catch (const Exception&) {
            reachedCaller = true;
        }
        EXPECT_TRUE(reachedCaller);
        return report_.path;
    }

    // Looks in both folders a report may go to and answers bare file names, so a report in the
    // wrong folder still shows up, and the same name in both appears twice. A missing folder
    // counts as empty. The names are sorted because directory iteration has no defined order.
    std::vector<std::string> Reports() const {
        std::vector<std::string> names;
        for (const std::string& folder : {scratch_.Join("appdata/Corvane"), scratch_.Join("bin")}) {
            if (std::filesystem::exists(folder)) {
                for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                    names.push_back(entry.path().filename().string());
                }
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The assertion leaves only this helper when the write fails. The test is marked as failed but
    // runs on with the setting as it was.
    void SetMachineDword(const char* name, std::uint32_t value) {
        ASSERT_TRUE(
            WriteRegistryDword(RegistryRoot::LocalMachine, "Software\\Corvane", name, value));
    }

    testing_support::ScratchDirectory scratch_;
    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride override_{machine_, user_};
    CrashReportSite site_;
    CrashReportOutcome report_;
};

// No limit is set in the registry here, so the numbered form of the name also shows that the
// default is not a limit of one.
TEST_F(CrashReportTest, AFaultWritesReportZeroWithItsClassAndMessage) {
    const std::string path = scratch_.Join("appdata/Corvane/tool_0.dmp");
    EXPECT_EQ(Fail(RequirementFailure(UTF8Message{"Requirement failure at a.cpp: 1 (x)"})), path);
    ASSERT_EQ(Reports(), std::vector<std::string>{"tool_0.dmp"});

    const std::string text = CrashFileText(path);
    EXPECT_TRUE(text.starts_with("Crash report\n")) << text;
    EXPECT_NE(text.find("Exception: class RequirementFailure\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Message: Requirement failure at a.cpp: 1 (x)\n"), std::string::npos);
    EXPECT_NE(text.find("Backtrace"), std::string::npos);
    // The mask drops the file type and keeps the permission bits. A value of 0600 means that the
    // owner alone may read and write the report.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Failures that the system names and explains, and the machine running out of memory,
// are no faults: the user gets their message, and no report.
TEST_F(CrashReportTest, FailuresThatAreNoFaultWriteNone) {
    EXPECT_EQ(Fail(StopRequest()), "");
    EXPECT_EQ(Fail(NonDumpableDebuggableException()), "");
    EXPECT_EQ(Fail(UserCancelled()), "");
    EXPECT_EQ(Fail(FileNotFoundError("/no/such/file", 2)), "");
    EXPECT_EQ(Fail(ExceptionPL(UTF8Message{"The database uses code page 1250."})), "");
    EXPECT_EQ(Fail(std::bad_alloc()), "");
    // An empty path alone would not prove that nothing was written. This catches a report that was
    // left on disk without being told of.
    EXPECT_TRUE(Reports().empty());
}

// The exceptions are raised and caught without the guard, so the rule is tested apart from
// registry, folders and rotation.
TEST(CrashReportFaultRule, TellsFaultsFromExplainedFailures) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        bool fault;
    };
    const Case cases[] = {
        {"broken requirement", [] { throw RequirementFailure(UTF8Message{"x"}); }, true},
        {"standard exception", [] { throw std::runtime_error("plain"); }, true},
        {"not an exception class", [] { throw 42; }, true},
        {"standard exception from another thread",
         [] { throw CopiedStdException(UTF8Message{"plain"}); }, true},
        {"exception from another thread that could not be copied",
         [] { throw ExceptionCannotBeCopied(); }, true},
        {"explained failure", [] { throw ExceptionPL(UTF8Message{"x"}); }, false},
        {"file failure", [] { throw FileNotFoundError("/no/such/file", 2); }, false},
        {"cancel", [] { throw StopRequest(); }, false},
        {"out of memory", [] { throw std::bad_alloc(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the wrong answer, so a case whose function does not throw at all fails instead
        // of passing by luck.
        bool fault = !c.fault;
        try {
            c.raise();
        } catch (...) {
            // IsFaultInFlight takes no argument and judges the exception being handled, so it has
            // to be called inside the handler.
            fault = IsFaultInFlight();
        }
        EXPECT_EQ(fault, c.fault);
    }
}

// The rotation keeps the newest reports: once every number is taken, a new report
// replaces the oldest.
TEST_F(CrashReportTest, ReportsRotateThroughTheLimit) {
    struct Case {
        bool hasKey;
        std::uint32_t limit;
        int failures;
        // The file names and the failure each holds at the end.
        std::vector<std::pair<std::string, std::string>> reports;
    };
    // With a limit of 3 and five failures, 0 to 2 fill the free numbers, 3 replaces failure 0 in
    // tool_0 and 4 replaces failure 1 in tool_1, which leaves 3, 4, 2. Without the key, seven
    // failures end in five files, so the default limit is 5. A stored 0 is different from an
    // absent value: it keeps all six reports.
    const Case cases[] = {
        {true,
         3,
         5,
         {{"tool_0.dmp", "failure 3"}, {"tool_1.dmp", "failure 4"}, {"tool_2.dmp", "failure 2"}}},
        {true, 1, 3, {{"tool.dmp", "failure 2"}}},
        {false,
         0,
         7,
         {{"tool_0.dmp", "failure 5"},
          {"tool_1.dmp", "failure 6"},
          {"tool_2.dmp", "failure 2"},
          {"tool_3.dmp", "failure 3"},
          {"tool_4.dmp", "failure 4"}}},
        {true,
         0,
         6,
         {{"tool_0.dmp", "failure 0"},
          {"tool_1.dmp", "failure 1"},
          {"tool_2.dmp", "failure 2"},
          {"tool_3.dmp", "failure 3"},
          {"tool_4.dmp", "failure 4"},
          {"tool_5.dmp", "failure 5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + (c.hasKey ? "" : " without the key"));
        // Reports of the case before would take numbers and be older than the new ones. The limit
        // has to go as well, or the case without the key would run with its predecessor's value.
        std::filesystem::remove_all(scratch_.Join("appdata"));
        // The value may be absent already.
        static_cast<void>(DeleteRegistryValue(
            AutoRegistryKey(RegistryRoot::LocalMachine, "Software\\Corvane", 2), "MaxDumpFiles"));
        if (c.hasKey) {
            SetMachineDword("MaxDumpFiles", c.limit);
        }
        std::vector<std::string> names;
        // Reports answers sorted names, so each case must list its files in that order for the
        // comparison to hold.
        for (const auto& report : c.reports) names.push_back(report.first);
        for (int i = 0; i < c.failures; ++i) {
            const std::string path =
                Fail(ReportedFault(UTF8Message{"failure " + std::to_string(i)}));
            EXPECT_FALSE(path.empty()) << "failure " << i;
            // Reports written within one tick of the clock would share a time.
            std::filesystem::last_write_time(
                path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(i));
        }
        // Comparing the whole list also catches a file too many, such as a fourth report under a
        // limit of 3.
        EXPECT_EQ(Reports(), names);
        for (const auto& [name, failure] : c.reports) {
            EXPECT_EQ(CrashFileMessage(scratch_.Join("appdata/Corvane/" + name)), failure) << name;
        }
    }
}

// The folder's own files decide where a report goes: reports of another folder (the
// user's and root's, or two carried copies) and files that are no reports stay.
TEST_F(CrashReportTest, ANewReportReplacesOnlyTheOldestReportOfItsFolder) {
    struct Before {
        std::string name;
        std::string text;  // a report when it begins with its heading
        int age;           // seconds before now
    };
    struct Case {
        const char* name;
        std::uint32_t limit;
        std::vector<Before> before;
        std::string written;  // empty: none
    };
    const std::string report = "Crash report\nMessage: earlier\n";
    // A free number comes before any replacement, even when older reports exist. With all numbers
    // taken and ages 5, 9 and 7, the report aged 9 in tool_1 goes. If the oldest file holds notes,
    // it is passed over and the oldest real report, aged 7 in tool_2, goes instead. Under a limit
    // of 2 only tool_0 and tool_1 belong to the rotation, so tool_01, tool_2 and tool_x leave
    // number 1 free.
    const Case cases[] = {
        {"a free number after taken ones", 5, {{"tool_0.dmp", report, 9}}, "tool_1.dmp"},
        {"a gap in the rotation",
         3,
         {{"tool_0.dmp", report, 9}, {"tool_2.dmp", report, 5}},
         "tool_1.dmp"},
        {"every number taken: the oldest goes",
         3,
         {{"tool_0.dmp", report, 5}, {"tool_1.dmp", report, 9}, {"tool_2.dmp", report, 7}},
         "tool_1.dmp"},
        {"the oldest file is no report",
         3,
         {{"tool_0.dmp", "notes of the user", 9},
          {"tool_1.dmp", report, 5},
          {"tool_2.dmp", report, 7}},
         "tool_2.dmp"},
        {"no file of the rotation is a report",
         2,
         {{"tool_0.dmp", "notes", 9}, {"tool_1.dmp", "", 5}},
         ""},
        {"names outside the rotation do not take its numbers",
         2,
         {{"tool_0.dmp", report, 9},
          {"tool_01.dmp", report, 9},
          {"tool_2.dmp", report, 9},
          {"tool_x.dmp", report, 9},
          {"other_1.dmp", report, 9}},
         "tool_1.dmp"},
        {"the one report is replaced", 1, {{"tool.dmp", report, 9}}, "tool.dmp"},
        {"the one file is no report", 1, {{"tool.dmp", "notes", 9}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(scratch_.Join("appdata"));
        std::filesystem::remove_all(scratch_.Join("bin"));
        std::filesystem::create_directories(scratch_.Join("appdata/Corvane"));
        // Root's report beside the program is newer than every report of the user.
        std::filesystem::create_directories(scratch_.Join("bin"));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the guard runs.
        std::ofstream(scratch_.Join("bin/tool_0.dmp")) << report;
        // One instant serves the whole case, so the ages differ by exactly the seconds in the
        // table, however long the files take to write.
        const auto now = std::filesystem::file_time_type::clock::now();
        for (const Before& file : c.before) {
            const std::string path = scratch_.Join("appdata/Corvane/" + file.name);
            // The stream must be closed before the time is set, because a later flush would give
            // the file the current time again.
            std::ofstream(path) << file.text;
            std::filesystem::last_write_time(path, now - std::chrono::seconds(file.age));
        }
        SetMachineDword("MaxDumpFiles", c.limit);

        const std::string path = Fail(ReportedFault(UTF8Message{"the new one"}));

        // For a case that expects no report, this checks that the outcome names no path either.
        EXPECT_EQ(path, c.written.empty() ? "" : scratch_.Join("appdata/Corvane/" + c.written));
        if (!c.written.empty()) {
            EXPECT_EQ(CrashFileMessage(path), "the new one");
        }
        // Everything but the replaced file must keep its text. When no report is expected, written
        // is empty and matches no name, so all files are checked.
        for (const Before& file : c.before) {
            if (file.name == c.written) continue;
            EXPECT_EQ(CrashFileText(scratch_.Join("appdata/Corvane/" + file.name)), file.text)
                << file.name;
        }
        EXPECT_EQ(CrashFileText(scratch_.Join("bin/tool_0.dmp")), report);
    }
}

// A fault whose report finds every name of the rotation taken by the user's own files
// writes none, and the user is told so, where, and why, instead of nothing at all.
TEST_F(CrashReportTest, AReportThatFindsEveryNameTakenByOtherFilesSaysWhyNoneWasWritten) {
    const std::string folder = scratch_.Join("appdata/Corvane");
    struct Case {
        const char* name;
        std::uint32_t limit;
        std::vector<std::string> names;
        std::string notice;
    };
    // The wording depends on the limit. A rotation names the folder and the range from the first
    // to the last file, here tool_0.dmp to tool_2.dmp for 3, while a limit of one names the single
    // file itself.
    const Case cases[] = {
        {"a rotation of three",
         3,
         {"tool_0.dmp", "tool_1.dmp", "tool_2.dmp"},
         "No crash report could be written to " + folder +
             ": every name that the rotation of 3 reports gives (tool_0.dmp to tool_2.dmp) is "
             "taken by a file that is not a crash report. Move those files away, or raise the "
             "machine setting MaxDumpFiles."},
        {"the one report",
         1,
         {"tool.dmp"},
         "No crash report could be written to " + folder +
             "/tool.dmp: the one name that a rotation of 1 report gives is taken by a file that "
             "is not a crash report. Move that file away, or raise the machine setting "
             "MaxDumpFiles."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const std::string& name : c.names) std::ofstream(folder + "/" + name) << "notes";
        SetMachineDword("MaxDumpFiles", c.limit);

        EXPECT_EQ(Fail(ReportedFault(UTF8Message{"x"})), "");
        EXPECT_EQ(report_.failure, c.notice);
        // The notice passes a failure on word for word, since it is already a full sentence.
        EXPECT_EQ(CrashReportNotice(report_), c.notice);
        for (const std::string& name : c.names) {
            EXPECT_EQ(CrashFileText(folder + "/" + name), "notes") << name;
        }
    }
    // A report that is written is told by its path; one that is not due, by nothing.
    std::filesystem::remove_all(folder);
    // The limit of 1 from the last case still applies, so with the folder gone this report can
    // take the single name.
    const std::string written = Fail(ReportedFault(UTF8Message{"x"}));
    EXPECT_EQ(CrashReportNotice(report_), "A crash report was written to " + written + ".");
    // Runs after a written report on purpose: the outcome must be emptied, or the notice would
    // tell of the earlier report again.
    EXPECT_EQ(Fail(StopRequest()), "");
    EXPECT_EQ(CrashReportNotice(report_), "");
}

// A link in the rotation is no report, even to one: replacing the link would leave its
// report, and writing through it would write elsewhere.
TEST_F(CrashReportTest, ALinkInTheRotationIsNeverReplaced) {
    std::filesystem::create_directories(scratch_.Join("appdata/Corvane"));
    std::filesystem::create_directories(scratch_.Join("elsewhere"));
    // The target begins with the heading, so a check that followed the link would take it for a
    // report that may be replaced.
    std::ofstream(scratch_.Join("elsewhere/kept.dmp")) << "Crash report\nMessage: elsewhere\n";
    std::filesystem::create_symlink(scratch_.Join("elsewhere/kept.dmp"),
                                    scratch_.Join("appdata/Corvane/tool.dmp"));
    // With a limit of one, the link holds the only name there is, and the guard has no free number
    // to turn to.
    SetMachineDword("MaxDumpFiles", 1);

    EXPECT_EQ(Fail(ReportedFault(UTF8Message{"new"})), "");
    // is_symlink looks at the link itself and not at its target, so it would notice a regular file
    // put in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(scratch_.Join("appdata/Corvane/tool.dmp")));
    EXPECT_EQ(CrashFileMessage(scratch_.Join("elsewhere/kept.dmp")), "elsewhere");
}

// Other tests get their reports without setting this value, so an absent value means that reports
// are on.
TEST_F(CrashReportTest, SwitchedOffWritesNone) {
    SetMachineDword("WriteMiniDumps", 0);
    EXPECT_EQ(Fail(ReportedFault(UTF8Message{"x"})), "");
    EXPECT_TRUE(Reports().empty());
}

// With program path, user name and data folder all empty there is no place for a report, and the
// fault must still reach the caller.
TEST_F(CrashReportTest, AnEmptySiteWritesNone) {
    site_ = CrashReportSite{};
    EXPECT_EQ(Fail(ReportedFault(UTF8Message{"x"})), "");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CrashReportTest, SystemReportLiesBesideTheProgram) {
    // The data folder stays set, so it is the user name alone that moves the report beside the
    // program.
    site_.userName = "SYSTEM";
    std::filesystem::create_directories(scratch_.Join("bin"));
    EXPECT_EQ(Fail(ReportedFault(UTF8Message{"x"})), scratch_.Join("bin/tool_0.dmp"));
    EXPECT_EQ(Reports(), std::vector<std::string>{"tool_0.dmp"});
    EXPECT_TRUE(std::filesystem::exists(scratch_.Join("bin/tool_0.dmp")));
}

// Neither type belongs to the program's own exception classes. The int has no message to offer, so
// its report is known by the type name.
TEST_F(CrashReportTest, ForeignExceptionsAreReportedByType) {
    Fail(42);
    Fail(std::runtime_error("plain"));
    ASSERT_EQ(Reports(), (std::vector<std::string>{"tool_0.dmp", "tool_1.dmp"}));
    std::ifstream in(scratch_.Join("appdata/Corvane/tool_0.dmp"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Exception: int"), std::string::npos) << text.str();
}

// Called outside any handler, where there is no current exception. That is not a failure to write,
// so the reason stays empty too.
TEST(CrashReportWithoutException, WritesNothing) {
    const CrashReportOutcome report = WriteCrashReportForCurrentException(CrashReportSite{});
    EXPECT_EQ(report.path, "");
    EXPECT_EQ(report.failure, "");
    EXPECT_EQ(CrashReportNotice(report), "");
}

}  // namespace
