// Crash reports of the built program: the interactive mode (on a terminal) and a
// command-line road alike report only a fault of the program (here an exception from
// outside the system's classes, thrown by testing/call_fault_preload.cpp loaded into the
// program), not a failure they explain; both say where the report is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/server_machine_fixture.h"

namespace {

using testing_support::ReadBytes;
using testing_support::WriteBytes;
using tool_test_support::ProgramResult;

enum class Failure { Unexpected, Typed };
enum class Road { Interactive, Import };

class CrashReportProgramTest : public testing_support::ServerMachineTest {
protected:
    CrashReportProgramTest() {
        WriteResponseArchive(Response(), {{"archive_1", std::string(5000, '1')}});
    }

    void Arrange(Failure failure) {
        if (failure == Failure::Unexpected) {
            tool_.AddEnvironment(std::string("LD_PRELOAD=") + FERRIO_CALL_FAULT_PRELOAD);
            tool_.AddEnvironment("FERRIO_TEST_OPEN_THROWS=/FerrioResponse");
        } else {
            // A response cut in half: the archive reader's own failure.
            const std::string bytes = ReadBytes(Response().string());
            WriteBytes(Response().string(), bytes.substr(0, bytes.size() / 2));
        }
    }

    ProgramResult Run(Road road) const {
        return road == Road::Interactive ? tool_.RunOnTerminal({}) : tool_.Run({"-run"});
    }

    std::string Notice() const {
        return "A crash report was written to " + tool_.FirstCrashReport() + ".\n";
    }

    struct Outcome {
        int exitCode;
        std::string errorPart;
        // The exception class and message in the report; empty: no report.
        std::string reported;
    };

    void ExpectOutcome(Road road, Failure failure, const Outcome& expected) {
        Arrange(failure);
        const std::string response = ReadBytes(Response().string());

        const ProgramResult result = Run(road);

        EXPECT_EQ(result.exitCode, expected.exitCode) << result.out << result.err;
        EXPECT_NE(result.err.find(expected.errorPart), std::string::npos) << result.err;
        if (expected.reported.empty()) {
            EXPECT_EQ(result.out.find("A crash report"), std::string::npos) << result.out;
            EXPECT_FALSE(std::filesystem::exists(tool_.FirstCrashReport()));
        } else {
            // After the failure was reported.
            EXPECT_TRUE(result.out.ends_with(Notice())) << result.out;
            EXPECT_NE(ReadBytes(tool_.FirstCrashReport()).find(expected.reported),
                      std::string::npos)
                << ReadBytes(tool_.FirstCrashReport());
        }
        EXPECT_EQ(ReadBytes(Response().string()), response) << "the response stays";
    }

    std::string Injected() const { return "injected fault in open of " + Response().string(); }
};

TEST_F(CrashReportProgramTest, AFaultInTheInteractiveOperationIsReported) {
    ExpectOutcome(Road::Interactive, Failure::Unexpected,
                  {1, "ERROR: " + Injected() + "\n",
                   // Carried from the worker to the UI thread as a copy.
                   "Exception: class CopiedStdException\nMessage: " + Injected() + "\n"});
}

// The archive reader explains it with its own message, as on the command line.
TEST_F(CrashReportProgramTest, ATypedFailureOfTheInteractiveOperationIsNotReported) {
    ExpectOutcome(Road::Interactive, Failure::Typed, {1, "ERROR: ", ""});
}

TEST_F(CrashReportProgramTest, AFaultOnACommandLineRoadIsReported) {
    ExpectOutcome(Road::Import, Failure::Unexpected,
                  {1, "ERROR: Execution Terminated.\nERROR: " + Injected() + "\n",
                   "Exception: class std::logic_error\nMessage: " + Injected() + "\n"});
}

// The road explains it with its own message; nothing to report.
TEST_F(CrashReportProgramTest, ATypedFailureOnACommandLineRoadIsNotReported) {
    ExpectOutcome(Road::Import, Failure::Typed, {1, "ERROR: ", ""});
}

TEST_F(CrashReportProgramTest, SwitchedOffTheProgramWritesNone) {
    WriteBytes(
        tool_.Join("registry/machine.reg"),
        ReadBytes(tool_.Join("registry/machine.reg").string()) +
            "\n[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n\"WriteMiniDumps\"=dword:00000000\n");
    Arrange(Failure::Unexpected);
    for (const Road road : {Road::Interactive, Road::Import}) {
        const ProgramResult result = Run(road);
        EXPECT_NE(result.err.find("injected fault"), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find("A crash report"), std::string::npos) << result.out;
        EXPECT_FALSE(std::filesystem::exists(tool_.FirstCrashReport()));
    }
}

}  // namespace
