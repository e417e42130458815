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

// A response holds site archives under plain names; a member named otherwise is told by
// its name, in either form of the archive, and nothing reaches the inbox.
TEST_F(DamagedResponseTest, AMemberThatIsNoSiteArchiveIsNamed) {
    const std::string pathFault =
        "is named with a folder path, where a response holds site archives by their names "
        "alone";
    const std::string characterFault = "is named with a character that file names may not hold";
    const std::string heldFault =
        "takes a name that the tool keeps for its own working files, where a response holds "
        "site archives by their names alone";
    const std::string folderFault =
        "is a folder, where a response holds site archives by their names alone";
    struct Case {
        const char* name;
        std::string member;
        // The name as the error gives it: the archive reads "\\" as "/".
        std::string shown;
        std::string fault;
        bool compressed;
    };
    const Case cases[] = {
        {"an absolute name", "/srv/archive_1", "/srv/archive_1", pathFault, true},
        {"a backslashed name", "sub\\archive_1", "sub/archive_1", pathFault, true},
        {"a name below an earlier archive", "archive_0/archive_1", "archive_0/archive_1", pathFault,
         true},
        {"an absolute name, plain archive", "/srv/archive_1", "/srv/archive_1", pathFault, false},
        {"a reserved character", "archive:1", "archive:1", characterFault, true},
        // Shown escaped, so that the name cannot pass for a line of its own.
        {"a line feed", "archive_1\nERROR: forged", "archive_1\\x0AERROR: forged", characterFault,
         true},
        // The tool's clean-up would delete them from the inbox.
        {"the name of the tool's partial copies", "ferrio-copy-0000000A.tmp",
         "ferrio-copy-0000000A.tmp", heldFault, true},
        {"the name of the tool's working folders", "ferrio-work-0000000B", "ferrio-work-0000000B",
         heldFault, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plain = ArchiveRecord("archive_0", "first site") +
                                  ArchiveRecord(c.member, "second site") +
                                  testing_support::kArchiveEnd;
        const std::string response =
            c.compressed ? testing_support::CompressedArchiveBytes(plain) : plain;
        WriteBytes(Response().string(), response);

        const ProgramResult result = tool_.Run({"-run"});

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "ERROR: Execution Terminated.\nERROR: The response file " +
                                  Response().string() + " is damaged: its member \"" + c.shown +
                                  "\" " + c.fault + "\n");
        EXPECT_TRUE(FolderContents(Inbox()).empty());
        EXPECT_EQ(ReadBytes(Response().string()), response);
    }

    // A folder member unpacks whole, with the site archives inside it, and still reaches no
    // inbox.
    const std::string first = ArchiveRecord("archive_0", "first site");
    for (const std::string& members :
         {first + ArchiveRecord("sub/"),
          first + ArchiveRecord("sub/") + ArchiveRecord("sub/archive_1", "second site")}) {
        const std::string response =
            testing_support::CompressedArchiveBytes(members + testing_support::kArchiveEnd);
        WriteBytes(Response().string(), response);

        const ProgramResult result = tool_.Run({"-run"});

        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "ERROR: Execution Terminated.\nERROR: The response file " +
                                  Response().string() + " is damaged: its member \"sub/\" " +
                                  folderFault + "\n");
        EXPECT_TRUE(FolderContents(Inbox()).empty());
        EXPECT_EQ(ReadBytes(Response().string()), response);
    }
}

}  // namespace
