/*
 * Checks that a list handed a deque in one call ends up like a list that received the same entries
 * singly. Each case builds two lists from the same rows, feeds them the two ways, and compares a
 * text of their contents and the list sizes seen at each notification.
 */
#include "crypto/filelists/std_file_list.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// (type, file name) of each entry, in order.
using EntryRows = std::vector<std::pair<std::string, std::string>>;

std::deque<FileListEntry> MakeEntries(const EntryRows& rows) {
    std::deque<FileListEntry> entries;
    for (const auto& [type, name] : rows) {
        FileListEntry& entry = entries.emplace_back();
        entry.type = type;
        entry.fileName = FileName(name);
        entry.url = "http://h/" + name;
        entry.hashes.emplace_back(name.data(), name.data() + name.size(), 64);
    }
    return entries;
}

// The hash count is part of the text so that an entry which lost its hashes on the way would show
// up as a difference.
std::string DescribeEntries(const STDFileList& list) {
    std::string text;
    for (const FileListEntry& entry : list.Entries()) {
        text += entry.type + ":" + entry.fileName.GetText() + ":" + entry.url + ":" +
                std::to_string(entry.hashes.size()) + " ";
    }
    return text;
}

class Counter : public Callable {
public:
    // Holds a reference to the test's pointer, not a copy of it: the counter must exist before the
    // list that takes it, and the test later points it from one list to the other.
    explicit Counter(const STDFileList*& list) : list_(list) {}
    // Notes how many entries the list held at each notification.
    void Invoke() override { sizes += std::to_string(list_->Entries().size()) + " "; }
    std::string sizes;

private:
    const STDFileList*& list_;
};

// A list takes a deque of entries whole when it can (no entries yet, no notification)
// and entry by entry otherwise; either way it must end as ReceiveEntry for each makes it.
TEST(STDFileListTest, TakesEntriesWholeAsItWouldOneByOne) {
    // With all files kept, a, b, d and g remain; with client files only, a and g. The lower-case
    // "file" is dropped because types are compared exactly.
    const EntryRows everyType = {
        {"FILE", "a"}, {"NONCLIENTFILE", "b"}, {"OTHER", "c"}, {"NONCLIENTFILEPATH", "d"},
        {"", "e"},     {"file", "f"},          {"FILE", "g"}};
    struct Case {
        const char* name;
        EntryRows before;  // received one by one first
        EntryRows handed;
        FileListScope scope;
        bool notified;
    };
    const Case cases[] = {
        {"files only", {}, {{"FILE", "a"}, {"FILE", "b"}}, FileListScope::AllFiles, false},
        {"every type, all files kept", {}, everyType, FileListScope::AllFiles, false},
        {"every type, client files only", {}, everyType, FileListScope::ClientFilesOnly, false},
        {"no type that is kept", {}, {{"OTHER", "a"}, {"", "b"}}, FileListScope::AllFiles, false},
        {"nothing handed", {}, {}, FileListScope::AllFiles, false},
        {"a list that has entries", {{"FILE", "z"}}, everyType, FileListScope::AllFiles, false},
        {"a list with a notification", {}, everyType, FileListScope::ClientFilesOnly, true},
        {"both", {{"OTHER", "y"}, {"FILE", "z"}}, everyType, FileListScope::AllFiles, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const STDFileList* notifiedList = nullptr;
        Counter oneByOneCounter(notifiedList);
        Counter wholeCounter(notifiedList);
        STDFileList oneByOne(c.scope, c.notified ? &oneByOneCounter : nullptr);
        STDFileList whole(c.scope, c.notified ? &wholeCounter : nullptr);

        // Set before the first entry arrives, since Invoke dereferences the pointer.
        notifiedList = &oneByOne;
        std::deque<FileListEntry> before = MakeEntries(c.before);
        for (FileListEntry& entry : before) oneByOne.ReceiveEntry(entry);
        std::deque<FileListEntry> handed = MakeEntries(c.handed);
        for (FileListEntry& entry : handed) oneByOne.ReceiveEntry(entry);

        notifiedList = &whole;
        // Fresh entries are needed, because the kept ones of the first round were moved into the
        // other list.
        before = MakeEntries(c.before);
        for (FileListEntry& entry : before) whole.ReceiveEntry(entry);
        handed = MakeEntries(c.handed);
        whole.ReceiveEntries(handed);

        EXPECT_EQ(DescribeEntries(whole), DescribeEntries(oneByOne));
        // In the case "both", y is dropped and z makes the size 1; then a, b, d and g follow, so
        // the sizes read "1 2 3 4 5 ". Without a notification both texts are empty.
        EXPECT_EQ(wholeCounter.sizes, oneByOneCounter.sizes);
        // On the swap route this holds because the sender gets the list's own empty deque, even
        // when some of the entries were then dropped.
        EXPECT_TRUE(handed.empty());
    }
}

}  // namespace
