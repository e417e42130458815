/*
 * Feeds small hand-written lists through FileListMerger and checks which entries survive, in what
 * order, and what the merged header says. Merge plays the part of the document reader, and
 * Collector records what Replay delivers as "name/tag" strings, so an expected "a/2" means that
 * the entry of the second list won for the name "a".
 */
#include "crypto/filelists/file_list_merger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TestEntry {
    std::string name;
    ManyVersion creation;
    ManyVersion modification;
    std::string tag;  // tells the lists' entries apart
};

// The version is the list's own number, apart from the source versions that the merger compares.
struct TestList {
    ManyVersion sourceVersions;
    std::uint32_t version;
    std::vector<TestEntry> entries;
};

// Keeps what the merger hands over.
class Collector : public FileListReceiver {
public:
    void ReceiveEntry(FileListEntry& entry) override {
        names.push_back(entry.fileName.GetText() + "/" + entry.haURLName);
    }
    // The parameter hides the member of the same name, hence this->.
    void ReceiveHeader(const FileListHeader& header) override { this->header = header; }
    void Finish() override { ++finished; }

    std::vector<std::string> names;
    FileListHeader header;
    int finished = 0;
};

// Keeps the order of calls that the merger needs: Reset once, then header, entries and Finish for
// each list, and Replay at the end.
Collector Merge(const std::vector<TestList>& lists) {
    FileListMerger merger;
    merger.Reset();
    for (const TestList& list : lists) {
        FileListHeader header;
        header.sourceVersions = list.sourceVersions;
        header.version = list.version;
        merger.ReceiveHeader(header);
        for (const TestEntry& source : list.entries) {
            // Built anew for each source entry, because ReceiveEntry may move its content away.
            FileListEntry entry;
            entry.fileName = FileName(source.name);
            // The merger never looks at this field when deciding, so it can carry the tag
            // unnoticed.
            entry.haURLName = source.tag;
            entry.creationVersions = source.creation;
            entry.modificationVersions = source.modification;
            merger.ReceiveEntry(entry);
        }
        merger.Finish();
    }
    Collector collector;
    merger.Replay(collector);
    return collector;
}

TEST(FileListMergerTest, DecidesPerNameByTheVersionVectors) {
    struct Case {
        const char* name;
        std::vector<TestList> lists;
        std::vector<std::string> expected;
    };
    // Version vectors decide, as in the row with a lower second list: {1, 0} and {0, 1} do not
    // cover each other, so neither list knows the other's change, and the choice falls to the list
    // with the higher source versions, here the first. In the row where an earlier entry replaces
    // this list's, "d" arrives first and the copy of "c/1" is appended after it, so Finish has to
    // sort.
    const Case cases[] = {
        {"one list without versions is ordered by name ignoring case",
         {{{}, 1, {{"b.txt", {}, {}, "1"}, {"A.txt", {}, {}, "1"}, {"c.txt", {}, {}, "1"}}}},
         {"A.txt/1", "b.txt/1", "c.txt/1"}},
        {"only the last entry out of order",
         {{{}, 1, {{"b", {}, {}, "1"}, {"c", {}, {}, "1"}, {"a", {}, {}, "1"}}}},
         {"a/1", "b/1", "c/1"}},
        {"names equal but for case keep their order",
         {{{}, 1, {{"B", {}, {}, "1"}, {"b", {}, {}, "2"}, {"a", {}, {}, "1"}}}},
         {"a/1", "B/1", "b/2"}},
        {"an earlier entry taken in place of this list's is ordered too",
         {{{1, 0}, 1, {{"c", {1, 0}, {1, 0}, "1"}}},
          {{0, 1}, 1, {{"d", {0, 1}, {0, 1}, "2"}, {"c", {0, 1}, {0, 1}, "2"}}}},
         {"c/1", "d/2"}},
        {"a change the list has not seen is dropped",
         {{{1}, 1, {{"a", {1}, {2}, "1"}, {"b", {1}, {1}, "1"}}}},
         {"b/1"}},
        {"a modification below the creation is dropped",
         {{{5, 5}, 1, {{"a", {1, 2}, {2, 1}, "1"}, {"b", {1, 1}, {2, 1}, "1"}}}},
         {"b/1"}},
        {"equal source versions: the second list wins",
         {{{1}, 1, {{"a", {1}, {1}, "1"}}}, {{1}, 1, {{"a", {1}, {1}, "2"}}}},
         {"a/2"}},
        {"a higher second list, neither knowing the other's change: the second wins",
         {{{0, 1}, 1, {{"a", {0, 1}, {0, 1}, "1"}}}, {{1, 0}, 1, {{"a", {1, 0}, {1, 0}, "2"}}}},
         {"a/2"}},
        {"a lower second list, the first's change unknown to it: the first stays",
         {{{1, 0}, 1, {{"a", {1, 0}, {1, 0}, "1"}}}, {{0, 1}, 1, {{"a", {0, 1}, {0, 1}, "2"}}}},
         {"a/1"}},
        {"a file missing from a list that moved past it is removed",
         {{{1}, 1, {{"a", {1}, {1}, "1"}, {"b", {1}, {1}, "1"}}}, {{2}, 2, {{"b", {1}, {2}, "2"}}}},
         {"b/2"}},
        {"a file missing from a list of the same state is kept",
         {{{1}, 1, {{"a", {1}, {1}, "1"}, {"b", {1}, {1}, "1"}}}, {{1}, 1, {{"b", {1}, {1}, "2"}}}},
         {"a/1", "b/2"}},
        {"a new file the earlier lists moved past is dropped",
         {{{2}, 2, {{"a", {1}, {1}, "1"}}}, {{2}, 2, {{"a", {1}, {1}, "2"}, {"z", {1}, {1}, "2"}}}},
         {"a/2"}},
        {"names differing in case are one file",
         {{{1}, 1, {{"Readme.TXT", {1}, {1}, "1"}}}, {{1}, 1, {{"readme.txt", {1}, {1}, "2"}}}},
         {"readme.txt/2"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Collector merged = Merge(row.lists);
        // Compares whole vectors, so the order of the names is checked along with the choice of
        // entries.
        EXPECT_EQ(merged.names, row.expected);
        // The merger's own Finish runs once per list, but the downstream must see a single one,
        // from Replay.
        EXPECT_EQ(merged.finished, 1);
    }
}

TEST(FileListMergerTest, MergesSourceVersionsAndTakesTheVersionOfTheNewerList) {
    // {0, 1} ranks below {1, 0}, so the second list is not the newer and version 7 stays, although
    // 8 is the larger number. The source versions still combine, place by place, to {1, 1}.
    const Collector forward = Merge({{{1, 0}, 7, {}}, {{0, 1}, 8, {}}});
    EXPECT_EQ(forward.header.sourceVersions, (ManyVersion{1, 1}));
    EXPECT_EQ(forward.header.version, 7u);

    // With the vectors swapped the second list is the newer, and its version 8 replaces 7.
    const Collector backward = Merge({{{0, 1}, 7, {}}, {{1, 0}, 8, {}}});
    EXPECT_EQ(backward.header.sourceVersions, (ManyVersion{1, 1}));
    EXPECT_EQ(backward.header.version, 8u);
}

}  // namespace
