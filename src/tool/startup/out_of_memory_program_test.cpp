// The built program when memory runs out: an allocation that fails, or a thread that
// cannot be started for want of memory, ends the run as a failure that says so, with exit
// code 1, no crash report (the machine's state, not a fault of the program) and the
// request and the response as they were. The shortage is injected by
// testing/call_fault_preload.cpp loaded into the program, since the sanitizers' allocator
// cannot run under a small `ulimit -v`.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/server_machine_fixture.h"

namespace {

using testing_support::FolderContents;
using testing_support::ReadBytes;
using testing_support::WriteBytes;
using tool_test_support::ProgramResult;

constexpr std::string_view kNoMemory =
    "ERROR: Execution Terminated.\nERROR: Not enough memory: the run could not get the memory "
    "it needed and stopped.\n";
constexpr std::string_view kNoThread =
    "ERROR: Execution Terminated.\nERROR: A thread could not be started: the system lacks the "
    "memory or the resources for another thread.\n";

class OutOfMemoryProgramTest : public testing_support::ServerMachineTest {
protected:
    OutOfMemoryProgramTest() {
        AddSubscribedSite(12, "Patches", "http://content.example/patches.fxgather", 40);
        WriteResponseArchive(Response(), {{"archive_1", std::string(5000, '1')}});
        std::filesystem::create_directories(tool_.Join("out/ferrio"));
        WriteBytes(tool_.Join("out/ferrio/FerrioRequest.xml").string(), "the previous request");
        tool_.AddEnvironment(std::string("LD_PRELOAD=") + FERRIO_CALL_FAULT_PRELOAD);
    }

    // Runs the program with the fault (an environment entry of the preloaded library).
    void ExpectFailureThatSaysSo(const std::string& fault,
                                 const std::vector<std::string>& arguments,
                                 std::string_view error) {
        const std::string response = ReadBytes(Response().string());
        const auto request = FolderContents(tool_.Join("out/ferrio"));
        tool_.AddEnvironment(fault);

        const ProgramResult result = tool_.Run(arguments);

        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        EXPECT_TRUE(result.err.ends_with(error)) << result.err;
        EXPECT_EQ(result.out.find("A crash report"), std::string::npos) << result.out;
        EXPECT_FALSE(std::filesystem::exists(tool_.FirstCrashReport()));
        EXPECT_EQ(ReadBytes(Response().string()), response);
        EXPECT_EQ(FolderContents(tool_.Join("out/ferrio")), request);
        EXPECT_TRUE(FolderContents(Inbox()).empty());
    }
};

TEST_F(OutOfMemoryProgramTest, AnImportWhoseAllocationFailsSaysSo) {
    ExpectFailureThatSaysSo("FERRIO_TEST_OPEN_FINDS_NO_MEMORY=/FerrioResponse", {"-run"},
                            kNoMemory);
}

TEST_F(OutOfMemoryProgramTest, ARequestWhoseAllocationFailsSaysSo) {
    ExpectFailureThatSaysSo("FERRIO_TEST_OPEN_FINDS_NO_MEMORY=ca-bundle.crt", {"-remotedir", "out"},
                            kNoMemory);
}

TEST_F(OutOfMemoryProgramTest, AnImportWithoutMemoryForAThreadSaysSo) {
    ExpectFailureThatSaysSo("FERRIO_TEST_THREADS_FIND_NO_MEMORY=1", {"-run"}, kNoThread);
}

}  // namespace
