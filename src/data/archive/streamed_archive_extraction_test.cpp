/*
 * Runs streamed extraction against real folders and judges it by comparing whole folder trees. The
 * fixture prepares a target that already holds a file and a folder, Stream plays the part of the
 * download, and Complete gives the verdict. Accepted attempts are measured against ExtractArchive
 * on the same bytes, given-up attempts against the tree as it stood before. Trees are read after
 * the attempt is destroyed, so the destructor's clean-up is covered as well.
 */
#include "data/archive/streamed_archive_extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "data/archive/archive_extraction.h"
#include "data/readers/data_readers.h"
#include "testing/file_bytes.h"
#include "testing/member_archive_bytes.h"
#include "testing/scratch_directory.h"

namespace fs = std::filesystem;
using testing_support::ArchiveRecord;
using testing_support::CompressedArchiveBytes;
using testing_support::kArchiveEnd;
using testing_support::ReadBytes;
using testing_support::ScratchDirectory;

namespace {

// Every entry under the folder by relative path, with its content ("/" for a folder).
std::map<std::string, std::string> Tree(const fs::path& folder) {
    // Paths are keyed relative to the folder, so trees in different places compare equal, and the
    // map makes the order of iteration irrelevant.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        tree[fs::relative(entry.path(), folder).string()] =
            entry.is_directory() ? "/" : ReadBytes(entry.path().string());
    }
    return tree;
}

// The stream in pieces of the given size, as a download delivers it.
void Stream(DataReceiver& receiver, const std::string& bytes, std::size_t piece) {
    // A piece of 0 would loop forever. Empty bytes give Start and Finish with no Receive between
    // them.
    receiver.Start();
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        // The last piece is cut at the end of the bytes: 10 bytes in pieces of 4 arrive as 4, 4
        // and 2.
        receiver.Receive(bytes.data() + at, bytes.data() + std::min(bytes.size(), at + piece));
    }
    receiver.Finish();
}

// A target folder as the gather has it before the archive arrives.
class StreamedArchiveExtractionTest : public ::testing::Test {
protected:
    StreamedArchiveExtractionTest() {
        // This also creates target_ itself, so it has to come before the file is written. Both
        // entries must match before_.
        fs::create_directories(target_ / "old");
        testing_support::WriteBytes((target_ / "kept.txt").string(), "kept");
    }

    // The attempt cannot be copied, so it is returned as an unnamed temporary that is built
    // directly in the caller's variable. The spared "__fullsite" is not created by the fixture and
    // therefore does not appear in before_.
    StreamedArchiveExtraction Attempt(std::uint64_t byteLimit = 0) {
        return StreamedArchiveExtraction(FileLocation(target_.string()), byteLimit,
                                         WriteDurability::WorkingFile,
                                         FileLocation((target_ / "__fullsite").string()));
    }

    // Must stay declared ahead of target_, whose initialiser uses it.
    ScratchDirectory scratch_;
    const fs::path target_ = scratch_.Path() / "site";
    const std::map<std::string, std::string> before_ = {{"kept.txt", "kept"}, {"old", "/"}};
};

// Larger than the ring of blocks, so the stream waits for the helper.
const std::string kBig(3 << 20, 'b');

// Covers nested folders, a member placed in the folder "old" that exists beforehand, a member
// larger than what may wait for the helper, and an empty file.
const std::string kArchive = ArchiveRecord("docs/") + ArchiveRecord("docs/deep/") +
                             ArchiveRecord("docs/deep/a.txt", "first") +
                             ArchiveRecord("old/b.txt", "second") + ArchiveRecord("big.bin", kBig) +
                             ArchiveRecord("empty.txt") + kArchiveEnd;

TEST_F(StreamedArchiveExtractionTest, AnAcceptedAttemptLeavesWhatExtractingTheFileLeaves) {
    const struct {
        const char* name;
        bool compressed;
        std::size_t piece;
        bool relativeTarget;
    } cases[] = {
        {"plain, in small pieces", false, 4096, false},
        {"plain, in one piece", false, kArchive.size(), false},
        {"compressed", true, 4096, false},
        {"into a folder named relative to the working folder", false, 4096, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.compressed ? CompressedArchiveBytes(kArchive) : kArchive;
        const fs::path expected = scratch_.Path() / "expected";
        fs::remove_all(expected);
        // Both copies are taken from target_, which this test leaves unchanged, so each case
        // starts both extractions from the same tree.
        fs::copy(target_, expected, fs::copy_options::recursive);
        ConstDataReader reader(bytes);
        ExtractArchive(reader, FileLocation(expected.string()), 0, WriteDurability::WorkingFile);

        const fs::path streamedTarget = scratch_.Path() / "streamed";
        fs::remove_all(streamedTarget);
        fs::copy(target_, streamedTarget, fs::copy_options::recursive);
        {
            // The spared location is built from the same form of the path as the target, so in the
            // relative case both are relative.
            const fs::path named = c.relativeTarget ? fs::relative(streamedTarget) : streamedTarget;
            StreamedArchiveExtraction attempt(FileLocation(named.string()), 0,
                                              WriteDurability::WorkingFile,
                                              FileLocation((named / "__fullsite").string()));
            Stream(attempt, bytes, c.piece);
            EXPECT_TRUE(attempt.Complete());
        }
        // The attempt has been destroyed by now, which shows that its destructor leaves an
        // accepted extraction in place.
        EXPECT_EQ(Tree(streamedTarget), Tree(expected));
        EXPECT_EQ(fs::last_write_time(streamedTarget / "big.bin"),
                  fs::last_write_time(expected / "big.bin"));
    }
}

// The cases share target_, so each one also relies on the one before having removed everything it
// made.
TEST_F(StreamedArchiveExtractionTest, AnAttemptThatGivesUpLeavesOnlyWhatWasThere) {
    const std::string small = ArchiveRecord("docs/") + ArchiveRecord("docs/a.txt", "a");
    const struct {
        const char* name;
        std::function<void(StreamedArchiveExtraction&)> feed;
        // With 0 the 3 MiB member of kArchive is extracted in the test above. The last case sets
        // 1000 bytes, which that member exceeds once decompressed.
        std::uint64_t byteLimit = 0;
    } cases[] = {
        {"the stream starts again",
         [](auto& attempt) {
             attempt.Start();
             // Stops 100 bytes short, so the first stream is unfinished when Stream calls Start a
             // second time.
             attempt.Receive(kArchive.data(), kArchive.data() + kArchive.size() - 100);
             Stream(attempt, kArchive, 4096);
         }},
        {"the stream never finishes",
         [](auto& attempt) {
             attempt.Start();
             // Every byte arrives, end record included, but without Finish the attempt must still
             // not be accepted.
             attempt.Receive(kArchive.data(), kArchive.data() + kArchive.size());
         }},
        {"the stream never starts", [](auto&) {}},
        {"the archive is cut short",
         [](auto& attempt) { Stream(attempt, kArchive.substr(0, kArchive.size() - 1), 4096); }},
        {"a member where the stream itself goes",
         [&](auto& attempt) {
             // The members of small come first, so the attempt has entries of its own to remove
             // when it reaches the refused one.
             Stream(attempt, small + ArchiveRecord("__fullsite", "x") + kArchiveEnd, 4096);
         }},
        {"a member under where the stream itself goes",
         [&](auto& attempt) {
             Stream(attempt, small + ArchiveRecord("__fullsite/") + kArchiveEnd, 4096);
         }},
        {"a member over a file that was there",
         [&](auto& attempt) {
             // Comparing with before_ includes contents, so kept.txt must still read "kept".
             Stream(attempt, small + ArchiveRecord("kept.txt", "new") + kArchiveEnd, 4096);
         }},
        {"a member twice",
         [&](auto& attempt) {
             // Here the member collides with a file the attempt itself made, not with one that was
             // there before.
             Stream(attempt, small + ArchiveRecord("docs/a.txt", "b") + kArchiveEnd, 4096);
         }},
        {"the archive expands beyond the byte limit",
         [&](auto& attempt) { Stream(attempt, CompressedArchiveBytes(kArchive), 4096); }, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            StreamedArchiveExtraction attempt = Attempt(c.byteLimit);
            c.feed(attempt);
            EXPECT_FALSE(attempt.Complete());
        }
        EXPECT_EQ(Tree(target_), before_);
    }
}

// The stream is whole and finished, yet without Complete answering true the destructor has to
// remove the result.
TEST_F(StreamedArchiveExtractionTest, AnAttemptNotAskedForItsResultLeavesNothing) {
    {
        StreamedArchiveExtraction attempt = Attempt();
        Stream(attempt, kArchive, 4096);
    }
    EXPECT_EQ(Tree(target_), before_);
}

// A download that restarts part-way: the archive of the second answer, extracted from
// the complete file as the gather then does, is all that is left besides what was there.
TEST_F(StreamedArchiveExtractionTest, ARestartedStreamLeavesExactlyTheSecondArchive) {
    // At most 1 MiB may wait, so the helper has to take in most of this 3 MiB member before
    // Receive returns, and there is something to remove at the restart.
    const std::string first = ArchiveRecord("docs/") + ArchiveRecord("docs/only-first.txt", kBig) +
                              ArchiveRecord("first.txt", "1") + kArchiveEnd;
    const std::string second =
        ArchiveRecord("docs/") + ArchiveRecord("docs/second.txt", "2") + kArchiveEnd;
    {
        StreamedArchiveExtraction attempt = Attempt();
        attempt.Start();
        attempt.Receive(first.data(), first.data() + first.size() - 10);
        Stream(attempt, second, 4096);
        // An assertion that ends the test, because the extraction below only makes sense after an
        // attempt that gave up.
        ASSERT_FALSE(attempt.Complete());
    }
    ConstDataReader reader(second);
    ExtractArchive(reader, FileLocation(target_.string()), 0, WriteDurability::WorkingFile);
    std::map<std::string, std::string> expected = before_;
    // Neither first.txt nor docs/only-first.txt may remain, although both archives contain the
    // folder docs.
    expected.insert({{"docs", "/"}, {"docs/second.txt", "2"}});
    EXPECT_EQ(Tree(target_), expected);
}

}  // namespace
