#include "foundation/system/crash_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_io_error.h"
#include "foundation/registry/registry.h"
#include "testing/scratch_directory.h"

namespace {

class ReportedFailure : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

class CrashReportTest : public ::testing::Test {
protected:
    CrashReportTest() {
        site_.programPath = scratch_.Join("bin/tool.exe");
        site_.userName = "alice";
        site_.localApplicationData = scratch_.Join("appdata");
    }

    // Runs a failing operation under the guard; checks that the failure goes on, and
    // answers the path the guard gave for the report.
    template <typename Exception>
    std::string Fail(const Exception& exception) {
        bool reachedCaller = false;
        std::string reportPath = "not set";
        try {
            RunWithCrashReports([&] { throw exception; }, reportPath, site_);
        } catch (const Exception&) {
            reachedCaller = true;
        }
        EXPECT_TRUE(reachedCaller);
        return reportPath;
    }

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

    void SetMachineDword(const char* name, std::uint32_t value) {
        ASSERT_TRUE(
            WriteRegistryDword(RegistryRoot::LocalMachine, "Software\\Corvane", name, value));
    }

    testing_support::ScratchDirectory scratch_;
    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride override_{machine_, user_};
    CrashReportSite site_;
};

TEST_F(CrashReportTest, FileNotFoundErrorWritesReportZeroWithItsClassAndMessage) {
    const std::string path = scratch_.Join("appdata/Corvane/tool_0.dmp");
    EXPECT_EQ(Fail(FileNotFoundError("/no/such/file", 2)), path);
    ASSERT_EQ(Reports(), std::vector<std::string>{"tool_0.dmp"});

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Exception: class FileNotFoundError\n"), std::string::npos)
        << text.str();
    EXPECT_NE(
        text.str().find("Message: " +
                        std::string(FileNotFoundError("/no/such/file", 2).GetMessageText()) + "\n"),
        std::string::npos);
    EXPECT_NE(text.str().find("Backtrace"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CrashReportTest, ExpectedFailuresWriteNone) {
    EXPECT_EQ(Fail(StopRequest()), "");
    EXPECT_EQ(Fail(NonDumpableDebuggableException()), "");
    EXPECT_EQ(Fail(UserCancelled()), "");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CrashReportTest, ReportsRotateThroughTheLimit) {
    struct Case {
        bool hasKey;
        std::uint32_t limit;
        int failures;
        std::vector<std::string> names;
        std::uint32_t lastNumber;
    };
    const Case cases[] = {
        // Failures beyond the limit find every number taken and write none.
        {true, 3, 4, {"tool_0.dmp", "tool_1.dmp", "tool_2.dmp"}, 0},
        {true, 1, 2, {"tool.dmp"}, 0},
        {false, 0, 6, {"tool_0.dmp", "tool_1.dmp", "tool_2.dmp", "tool_3.dmp", "tool_4.dmp"}, 0},
        {true,
         0,
         6,
         {"tool_0.dmp", "tool_1.dmp", "tool_2.dmp", "tool_3.dmp", "tool_4.dmp", "tool_5.dmp"},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + (c.hasKey ? "" : " without the key"));
        std::filesystem::remove_all(scratch_.Join("appdata"));
        // Either value may be absent already.
        static_cast<void>(DeleteRegistryValue(
            AutoRegistryKey(RegistryRoot::CurrentUser, "Software\\Corvane\\Minidumps", 2),
            "tool.exe"));
        static_cast<void>(DeleteRegistryValue(
            AutoRegistryKey(RegistryRoot::LocalMachine, "Software\\Corvane", 2), "MaxDumpFiles"));
        if (c.hasKey) {
            SetMachineDword("MaxDumpFiles", c.limit);
        }
        for (int i = 0; i < c.failures; ++i) {
            Fail(ReportedFailure(UTF8Message{"failure " + std::to_string(i)}));
        }
        EXPECT_EQ(Reports(), c.names);
        std::uint32_t next = 99;
        ReadRegistryDword(RegistryRoot::CurrentUser, "Software\\Corvane\\Minidumps", "tool.exe",
                          next);
        EXPECT_EQ(next, c.limit == 1 ? 99u : c.lastNumber);
    }
}

// The counter is shared by every folder and process of the user, so the file of the
// number it names may hold a report that it did not number.
TEST_F(CrashReportTest, AReportNeverReplacesAnother) {
    struct Case {
        const char* name;
        std::uint32_t limit;
        std::vector<std::string> before;  // files already there, each holding "earlier"
        std::uint32_t counter;
        std::string written;  // empty: none
        std::uint32_t counterAfter;
    };
    const Case cases[] = {
        {"the counter's number taken", 5, {"tool_1.dmp"}, 1, "tool_2.dmp", 3},
        {"the numbers up to the rotation's end taken",
         3,
         {"tool_1.dmp", "tool_2.dmp"},
         1,
         "tool_0.dmp",
         1},
        {"every number taken", 3, {"tool_0.dmp", "tool_1.dmp", "tool_2.dmp"}, 2, "", 2},
        {"the one unnumbered report there", 1, {"tool.dmp"}, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(scratch_.Join("appdata"));
        std::filesystem::create_directories(scratch_.Join("appdata/Corvane"));
        for (const std::string& name : c.before) {
            std::ofstream(scratch_.Join("appdata/Corvane/" + name)) << "earlier";
        }
        SetMachineDword("MaxDumpFiles", c.limit);
        ASSERT_TRUE(WriteRegistryDword(RegistryRoot::CurrentUser, "Software\\Corvane\\Minidumps",
                                       "tool.exe", c.counter));

        const std::string path = Fail(ReportedFailure(UTF8Message{"the new one"}));

        EXPECT_EQ(path, c.written.empty() ? "" : scratch_.Join("appdata/Corvane/" + c.written));
        for (const std::string& name : c.before) {
            std::ifstream in(scratch_.Join("appdata/Corvane/" + name));
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), "earlier") << name;
        }
        std::uint32_t counter = 99;
        ReadRegistryDword(RegistryRoot::CurrentUser, "Software\\Corvane\\Minidumps", "tool.exe",
                          counter);
        EXPECT_EQ(counter, c.counterAfter);
    }
}

TEST_F(CrashReportTest, SwitchedOffWritesNone) {
    SetMachineDword("WriteMiniDumps", 0);
    EXPECT_EQ(Fail(ReportedFailure(UTF8Message{"x"})), "");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CrashReportTest, AnEmptySiteWritesNone) {
    site_ = CrashReportSite{};
    EXPECT_EQ(Fail(ReportedFailure(UTF8Message{"x"})), "");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CrashReportTest, SystemReportLiesBesideTheProgram) {
    site_.userName = "SYSTEM";
    std::filesystem::create_directories(scratch_.Join("bin"));
    EXPECT_EQ(Fail(ReportedFailure(UTF8Message{"x"})), scratch_.Join("bin/tool_0.dmp"));
    EXPECT_EQ(Reports(), std::vector<std::string>{"tool_0.dmp"});
    EXPECT_TRUE(std::filesystem::exists(scratch_.Join("bin/tool_0.dmp")));
}

TEST_F(CrashReportTest, ForeignExceptionsAreReportedByType) {
    Fail(42);
    Fail(std::runtime_error("plain"));
    ASSERT_EQ(Reports(), (std::vector<std::string>{"tool_0.dmp", "tool_1.dmp"}));
    std::ifstream in(scratch_.Join("appdata/Corvane/tool_0.dmp"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Exception: int"), std::string::npos) << text.str();
}

TEST(CrashReportWithoutException, WritesNothing) {
    EXPECT_EQ(WriteCrashReportForCurrentException(CrashReportSite{}), "");
}

}  // namespace
