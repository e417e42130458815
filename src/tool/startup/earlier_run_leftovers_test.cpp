// What runs that were killed left behind, as the next run of the built program finds it:
// partial copies in the server's inbox and beside the tool, working folders in the
// temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/directories/temporary_directory_location.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"
#include "testing/server_machine_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EntryNames;
using testing_support::FolderContents;
using testing_support::WriteBytes;
using tool_test_support::ProgramResult;
using Contents = std::vector<std::pair<std::string, std::string>>;

class EarlierRunLeftoversTest : public testing_support::ServerMachineTest {};

TEST_F(EarlierRunLeftoversTest, ARunRemovesWhatKilledRunsLeftWhereItWorksAndNothingElse) {
    testing_support::ScratchDirectory temporary;
    // Left by killed runs: a partial archive in the inbox, a partial response beside the
    // tool, a working folder with a partly unpacked site.
    WriteBytes((Inbox() / "ferrio-copy-0A1B2C3D.tmp").string(), std::string(100'000, 'p'));
    WriteBytes(tool_.Join("ferrio-copy-1A1B2C3D.tmp").string(), "partial response");
    fs::create_directories(temporary.Path() / "ferrio-work-2A1B2C3D/site");
    WriteBytes((temporary.Path() / "ferrio-work-2A1B2C3D/site/__fullsite").string(), "site");
    // Not ours, or still in use by a live run.
    WriteBytes((Inbox() / "corA1B2.TMP").string(), "someone's");
    WriteBytes((temporary.Path() / "notes.txt").string(), "mine");
    const TemporaryDirectoryLocation live(FileLocation(temporary.Path().string()));
    WriteBytes(live.GetLocation().GetText() + "/in-use", "in use");
    WriteResponseArchive(Response(), {{"archive_1", "site archive"}});

    const ProgramResult result = tool_.Run({"-run", "-temp", temporary.Path().string()});

    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(FolderContents(Inbox()),
              (Contents{{"archive_1", "site archive"}, {"corA1B2.TMP", "someone's"}}));
    EXPECT_FALSE(fs::exists(tool_.Join("ferrio-copy-1A1B2C3D.tmp")));
    EXPECT_EQ(EntryNames(temporary.Path()),
              (std::vector<std::string>{live.GetLocation().GetNameText(), "notes.txt"}));
    EXPECT_EQ(testing_support::ReadBytes(live.GetLocation().GetText() + "/in-use"), "in use");
}

}  // namespace
