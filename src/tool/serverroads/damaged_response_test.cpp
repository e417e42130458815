// The built program importing a response whose bytes are damaged: the error names the
// response file and what is wrong with it, and the response and the inbox stay as they
// were.
#include <gtest/gtest.h>

#include <string>

#include "testing/member_archive_bytes.h"
#include "testing/server_machine_fixture.h"

namespace {

using testing_support::ArchiveRecord;
using testing_support::FolderContents;
using testing_support::ReadBytes;
using testing_support::WriteBytes;
using tool_test_support::ProgramResult;

class DamagedResponseTest : public testing_support::ServerMachineTest {};

TEST_F(DamagedResponseTest, TheErrorNamesTheResponseAndItsDamage) {
    const std::string plain =
        ArchiveRecord("archive_1", std::string(5000, '1')) + testing_support::kArchiveEnd;
    const std::string compressed = testing_support::CompressedArchiveBytes(plain);
    struct Case {
        const char* name;
        std::string response;
        std::string damage;
    };
    const Case cases[] = {
        {"compressed, cut", compressed.substr(0, compressed.size() / 2),
         "zlib error: buffer error"},
        {"compressed, a record of an unknown type",
         testing_support::CompressedArchiveBytes("X" + plain.substr(1)), "format error"},
        {"plain, cut", plain.substr(0, plain.size() / 2), "no more data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Response().string(), c.response);

        const ProgramResult result = tool_.Run({"-run"});

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("ERROR: The response file " + Response().string() +
                                  " is damaged: " + c.damage + "\n"),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(FolderContents(Inbox()).empty());
        EXPECT_EQ(ReadBytes(Response().string()), c.response);
    }
}

}  // namespace
