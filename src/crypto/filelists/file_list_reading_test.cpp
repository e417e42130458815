/*
 * Checks file-list reading from bytes to finished records. Documents are written as text by the
 * testing helpers, fed to a FileListReader in chunks of several sizes, and the resulting list is
 * compared field by field or as one string made by Describe. The rules for single field values sit
 * in a table whose rows name either a check of the list or the exception the reading must raise.
 * The last tests go through real files in a scratch directory, for reading as well as for
 * expanding the compressed form.
 */
#include "crypto/filelists/file_list_reading.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crypto/filelists/file_list_entry_maker.h"
#include "data/archive/compressed_file_format.h"
#include "data/codecs/hex_codec.h"
#include "data/codecs/url_codec.h"
#include "data/textfiles/text_files.h"
#include "foundation/grammar/time_language.h"
#include "testing/chunked_feed.h"
#include "testing/file_list_writer.h"
#include "testing/scratch_directory.h"

namespace {

using testing_support::FileListFields;
using testing_support::FileListTestEntry;
using testing_support::MakeFileEntryFields;
using testing_support::MakePlainFileList;

// Forty digits, so the 20 bytes of a full SHA-1 digest.
constexpr char kSHA1Hex[] = "00112233445566778899aabbccddeeff00112233";

// Builds a valid entry of size 100 and appends the extra fields after the standard ones. Since the
// later of two equal fields wins, an extra Size or Modified replaces the standard value, while an
// extra value that is ignored leaves the 100 standing.
FileListTestEntry FileEntry(const std::string& name, FileListFields extra = {}) {
    FileListTestEntry entry{MakeFileEntryFields(name, "100", kSHA1Hex), ""};
    for (auto& field : extra) entry.fields.push_back(std::move(field));
    return entry;
}

// An entry from exactly these fields.
FileListTestEntry Fields(FileListFields fields, std::string partContentType = "") {
    return FileListTestEntry{std::move(fields), std::move(partContentType)};
}

// Reads the bytes in chunks of the given size.
STDFileList Read(std::string_view bytes, std::size_t chunk = testing_support::kWholeInput,
                 FileListScope scope = FileListScope::AllFiles, std::uint32_t baseVersion = 0) {
    STDFileList list(scope);
    // Declared ahead of the reader, which refers to both the list and the header without owning
    // them. The captured header is dropped on return; tests that need it read through
    // ReadFileList.
    FileListHeader header;
    FileListReader reader(list, &header, baseVersion);
    testing_support::FeedInChunks(reader, bytes, chunk);
    return list;
}

// Keeps the order of the list, so a comparison with the result checks the sorting as well as the
// names.
std::vector<std::string> Names(const STDFileList& list) {
    std::vector<std::string> names;
    for (const FileListEntry& entry : list.Entries()) names.push_back(entry.fileName.GetText());
    return names;
}

std::string HashText(const HashList& hashes) {
    // Each hash becomes its OpenSSL algorithm number, a colon, the digest in hex and a blank, as
    // in "672:00ff " for SHA-256. The blank follows the last hash too, so expected strings must
    // end with one. The numbers used in this file are 4 for MD5, 64 for SHA-1, 672 for SHA-256 and
    // 674 for SHA-512.
    std::string text;
    for (const OpenSSLHashValue& hash : hashes) {
        text += std::to_string(hash.GetAlgorithmNID()) + ":" + hash.ToHexString() + " ";
    }
    return text;
}

// Every field of the records, so that two readings can be compared whole.
std::string Describe(const STDFileList& list) {
    std::string text = std::to_string(list.Version()) + "|" + list.FullSiteURL() + "|" +
                       list.DiffURL() + "|" + std::to_string(list.FullSiteSize()) + "|" +
                       list.Relevance() + "|" + list.DisplayName() + "\n";
    for (const FileListEntry& entry : list.Entries()) {
        text += entry.type + "|" + entry.folder + "|" + entry.haURLName + "|" +
                entry.fileName.GetText() + "|" + std::to_string(entry.modificationTime) + "|" +
                entry.url + "|" + std::to_string(entry.size) + "|" + HashText(entry.hashes) + "|" +
                std::to_string(entry.creationVersions[0]) + "," +
                std::to_string(entry.modificationVersions[0]) + "|";
        // Agent data is optional. An entry without it ends at the last bar, so two readings that
        // differ in whether the data exists also differ in their text.
        if (const FileListAgentData* agent = entry.agent.get()) {
            text += agent->encryptedData + "|" + std::to_string(agent->agentSize) + "|" +
                    HashText(agent->agentHashes) + "|" + std::to_string(agent->transform.type) +
                    agent->transform.iv + agent->transform.key;
        }
        text += "\n";
    }
    return text;
}

// The full site size does not fit in 32 bits, and the relevance text starts with a MIME encoded
// word whose =C3=A9 is the UTF-8 form of one accented letter. The blank after the encoded word
// must survive the decoding.
const FileListFields kHeader = {{"Version", "10"},
                                {"Source-Versions", "5"},
                                {"FullSiteURL", "http://content.example/site.full"},
                                {"FullSiteURLSize", "123456789012"},
                                {"SiteDiffBaseURL", "http://content.example/diff/"},
                                {"SiteDiffList", "101"},
                                {"X-Relevant-When", "=?utf-8?q?caf=C3=A9?= exists"},
                                {"SiteDisplayName", "Patches"}};

std::string SampleList() {
    // The names are given in the order b, A, c, so the sorted result differs from the order of the
    // document. The last entry is written out in full because it needs another type, an escaped
    // name, a time zone other than UTC and agent fields.
    return MakePlainFileList(
        kHeader, {FileEntry("b.exe", {{"hashinfo", "sha256,00ff"}, {"Creation-Versions", "3"}}),
                  FileEntry("A.cab"),
                  Fields({{"Type", "NONCLIENTFILEPATH"},
                          {"Name", "tools/sub/c%20d.txt"},
                          {"URL", "http://content.example/a%2fb/c d.txt"},
                          {"Size", "7"},
                          {"Modified", "Tue, 15 Dec 2026 08:20:00 +0100"},
                          {"Agent-Transform", "AAE="},
                          {"Agent-Size", "9"},
                          {"Agent-SHA1", kSHA1Hex}})});
}

TEST(FileListReadingTest, ReadsEveryFieldOfAPlainList) {
    const STDFileList list =
        Read(SampleList(), testing_support::kWholeInput, FileListScope::AllFiles, 9);
    EXPECT_EQ(list.Version(), 10u);
    EXPECT_EQ(list.FullSiteURL(), "http://content.example/site.full");
    EXPECT_EQ(list.FullSiteSize(), 123456789012u);
    EXPECT_EQ(list.DiffURL(), "http://content.example/diff/9");
    EXPECT_EQ(list.Relevance(), "caf\xC3\xA9 exists");
    EXPECT_EQ(list.DisplayName(), "Patches");
    // The records come out sorted by name, which is why the indexes below do not follow the order
    // in SampleList: b.exe is written first but is found at 1.
    ASSERT_EQ(Names(list), (std::vector<std::string>{"A.cab", "b.exe", "c d.txt"}));

    const FileListEntry& b = list.Entries()[1];
    EXPECT_EQ(b.type, "FILE");
    EXPECT_EQ(b.url, "http://content.example/site/b.exe");
    EXPECT_EQ(b.size, 100u);
    // The hashinfo digest stands before the one from the SHA1 field, although FileEntry appends
    // hashinfo behind the standard fields.
    EXPECT_EQ(HashText(b.hashes), "672:00ff 64:" + std::string(kSHA1Hex) + " ");
    EXPECT_EQ(b.modificationVersions, ManyVersion{3});  // taken from the creation versions
    // Microseconds since 1970 in UTC: 1,797,322,800 seconds is 15 December 2026, 08:20:00.
    EXPECT_EQ(b.modificationTime, 1'797'322'800'000'000);

    const FileListEntry& c = list.Entries()[2];
    EXPECT_EQ(c.folder, "tools/sub/");
    // Decoded whole, then each path segment encoded again.
    EXPECT_EQ(c.url, "http://content.example/a/b/c%20d.txt");
    // The field says 08:20 at +0100, which is 07:20 UTC, hence one hour or 3,600,000,000
    // microseconds less than the time of b.exe.
    EXPECT_EQ(c.modificationTime, 1'797'322'800'000'000 - 3'600'000'000);
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(c.agent, nullptr);
    EXPECT_EQ(c.agent->transform.type, 1u);
    EXPECT_EQ(c.agent->agentSize, 9u);
    EXPECT_EQ(HashText(c.agent->agentHashes), "64:" + std::string(kSHA1Hex) + " ");
    EXPECT_EQ(b.agent, nullptr);
}

TEST(FileListReadingTest, PlainSignedAndCompressedFormsReadToEqualRecords) {
    const std::string plain = SampleList();
    const std::string expected =
        Describe(Read(plain, testing_support::kWholeInput, FileListScope::AllFiles, 9));
    // The last form stacks the layers: the list is signed twice and the result is compressed, so
    // the compression has to come off before the message structure can be seen, and then both
    // signatures before the list.
    const std::string forms[] = {
        plain, testing_support::CompressSC001(plain), testing_support::WrapInSignedMessage(plain),
        testing_support::CompressSC001(
            testing_support::WrapInSignedMessage(testing_support::WrapInSignedMessage(plain)))};
    for (std::size_t form = 0; form < std::size(forms); ++form) {
        // Different chunk sizes move the chunk borders to other places in the lines and in the
        // compressed data. The records must not depend on where the bytes were cut.
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE("form " + std::to_string(form) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(Describe(Read(forms[form], chunk, FileListScope::AllFiles, 9)), expected);
        }
    }
}

TEST(FileListReadingTest, MergesTheListsOfACombinedDocument) {
    // The second list has moved past "gone.txt" and changed "kept.txt".
    const std::string first =
        MakePlainFileList({{"Version", "1"}, {"Source-Versions", "1"}},
                          {FileEntry("gone.txt", {{"Modification-Versions", "1"}}),
                           FileEntry("kept.txt", {{"Modification-Versions", "1"}, {"Size", "1"}})});
    // Source version 2 covers version 1 of "gone.txt", and this list no longer names it, so the
    // merger drops that entry. "new.txt" has version 2, which is beyond the first list's source
    // version 1, so its absence there does not remove it.
    const std::string second =
        MakePlainFileList({{"Version", "2"}, {"Source-Versions", "2"}},
                          {FileEntry("kept.txt", {{"Modification-Versions", "2"}, {"Size", "2"}}),
                           FileEntry("new.txt", {{"Modification-Versions", "2"}})});
    // One part is plain and the other signed, so the merging also has to work when the lists lie
    // at different depths of the document.
    const std::string combined =
        testing_support::CombineFileLists({first, testing_support::WrapInSignedMessage(second)});
    for (std::size_t chunk : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunk);
        const STDFileList list = Read(combined, chunk);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"kept.txt", "new.txt"}));
        ASSERT_EQ(list.Entries().size(), 2u);
        // Both lists name "kept.txt"; size 2 shows that the record with modification version 2 has
        // replaced the one with version 1.
        EXPECT_EQ(list.Entries()[0].size, 2u);
        // The merged list takes the version and the source versions of the newer list, not those
        // of the first one read.
        EXPECT_EQ(list.Version(), 2u);
        EXPECT_EQ(list.SourceVersions(), ManyVersion{2});
    }
}

std::string NestMixed(std::string document, int levels) {
    // Each round makes the document so far the single part of a new combined document, so zero
    // levels return it unchanged and the original list always stays innermost.
    for (int i = 0; i < levels; ++i) document = testing_support::CombineFileLists({document});
    return document;
}

TEST(FileListReadingTest, TakesTenNestedCombinedLevelsAndRefusesEleven) {
    const std::string list = MakePlainFileList({}, {FileEntry("a.txt")});
    EXPECT_EQ(Names(Read(NestMixed(list, 10))), std::vector<std::string>{"a.txt"});
    // The eleventh level overflows the fixed nesting depth of the reading, which must end in an
    // exception and not in a list with parts left out.
    EXPECT_THROW(Read(NestMixed(list, 11)), StackFull);
}

TEST(FileListReadingTest, TakesTenNestedSignaturesAndRefusesEleven) {
    std::string signed10 = MakePlainFileList({}, {FileEntry("a.txt")});
    // Every round wraps the previous result, so the string carries ten signature layers after the
    // loop. The refusal below needs just one more layer around it.
    for (int i = 0; i < 10; ++i) signed10 = testing_support::WrapInSignedMessage(signed10);
    EXPECT_EQ(Names(Read(signed10)), std::vector<std::string>{"a.txt"});
    EXPECT_THROW(Read(testing_support::WrapInSignedMessage(signed10)), StackFull);
}

TEST(FileListReadingTest, RefusesDocumentsThatAreNotFileLists) {
    const std::string list = MakePlainFileList({}, {FileEntry("a.txt")});
    // A well-formed MIME part with a header and a body, which is refused because its type is not
    // that of a file list. It is used alone, beside a good list and compressed.
    const std::string textPart = "Content-Type: text/plain\r\n\r\nhello\r\n";
    // The document that combines a good list with a text part shows that one wrong part fails the
    // whole reading. The compressed one shows that recognizing the compression does not make up
    // for content of another kind.
    const std::string documents[] = {
        textPart,
        "no header at all",
        "Content-Type: multipart/related; boundary=x\r\n\r\n--x\r\n\r\n--x--\r\n",
        testing_support::CombineFileLists({list, textPart}),
        testing_support::CompressSC001(textPart),
    };
    for (const std::string& document : documents) {
        // Forty bytes are enough to tell the documents apart without filling the failure message
        // with a whole list.
        SCOPED_TRACE(document.substr(0, 40));
        EXPECT_THROW(Read(document), NotAFileList);
    }
}

TEST(FileListReadingTest, AFailedReadingLeavesTheListAsItWas) {
    STDFileList list;
    FileListHeader header;
    FileListReader reader(list, &header, 0);
    // A first, successful reading fills the list, so the comparison at the end is against real
    // records and not against an empty list. The same reader is then used again for the broken
    // document.
    testing_support::FeedInChunks(reader, SampleList(), testing_support::kWholeInput);
    const std::string before = Describe(list);

    // The good entry and the new version come before the bad entry, so both have been read when
    // the hashinfo without a comma raises the exception. If they reached the list early, version
    // 99 or "fine.txt" would show up in it.
    const std::string broken = MakePlainFileList(
        {{"Version", "99"}}, {FileEntry("fine.txt"), FileEntry("bad.txt", {{"hashinfo", "sha1"}})});
    // Chunks of 7 bytes let many calls succeed before the failing one, so the list has to stay
    // untouched across calls and not just within one.
    EXPECT_THROW(testing_support::FeedInChunks(reader, broken, 7), BadHashInfo);
    EXPECT_EQ(Describe(list), before);
}

// How one row's reading must go: a check of the list, or the exception it must raise.
using ListCheck = std::function<void(const STDFileList&)>;
using Failure = void (*)(const std::function<void()>&);
// Turns an exception type into a plain function pointer that a table row can hold, since a type
// itself cannot be stored in a field. EXPECT_THROW catches by reference, so a class derived from
// Exception passes as well.
template <typename Exception>
void Throws(const std::function<void()>& reading) {
    EXPECT_THROW(reading(), Exception);
}

TEST(FileListReadingTest, FollowsTheValueRulesOfHeaderAndEntryFields) {
    // A row with a failure leaves its check empty, and a row without one must supply a check,
    // because the loop below calls whichever applies. Calling an empty check would throw
    // std::bad_function_call.
    struct Case {
        const char* name;
        FileListFields header;
        std::vector<FileListTestEntry> entries;
        ListCheck check;
        Failure failure = nullptr;
    };
    const std::string longURL(300, 'u');
    const auto version = [](std::uint32_t expected) {
        // The expected number is captured by value because the check runs long after this call has
        // returned.
        return [expected](const STDFileList& list) { EXPECT_EQ(list.Version(), expected); };
    };
    const auto onlyEntry = [](std::function<void(const FileListEntry&)> check) {
        return [check](const STDFileList& list) {
            // The assertion leaves this lambda when the count is wrong, so the access to the first
            // entry below never happens on an empty list. The test itself goes on with the next
            // row.
            ASSERT_EQ(list.Entries().size(), 1u);
            check(list.Entries()[0]);
        };
    };
    const auto noEntry = [](const STDFileList& list) { EXPECT_TRUE(list.Entries().empty()); };
    // The hash text of an entry whose hashinfo contributes nothing: what is left is the digest
    // that FileEntry gives each entry.
    const std::string sha1Only = "64:" + std::string(kSHA1Hex) + " ";
    // Most rows change one field of an otherwise valid entry, so the outcome shows the rule for
    // that field alone. Bad numbers are ignored as a whole: "12a" is not read as 12 and the
    // earlier size of 100 remains. The limits are tested on both sides for sizes, where
    // 18446744073709551615 is the largest 64-bit value and is kept, while the next number is
    // ignored.
    const Case cases[] = {
        {"version in any letter case", {{"VERSION", "7"}}, {}, version(7)},
        {"blanks inside a number are skipped", {{"Version", "1 2"}}, {}, version(12)},
        {"a version with a letter is ignored", {{"Version", "12a"}}, {}, version(0)},
        {"a version beyond 32 bits is ignored", {{"Version", "4294967296"}}, {}, version(0)},
        {"the later of two fields wins", {{"Version", "3"}, {"Version", "4"}}, {}, version(4)},
        {"a 300-byte URL is cut to 256 bytes",
         {{"FullSiteURL", longURL}},
         {},
         [&](const STDFileList& list) { EXPECT_EQ(list.FullSiteURL(), longURL.substr(0, 256)); }},
        {"a size with a letter is ignored",
         {},
         {FileEntry("a", {{"Size", "12a"}})},
         onlyEntry([](const FileListEntry& entry) { EXPECT_EQ(entry.size, 100u); })},
        {"a size beyond 64 bits is ignored",
         {},
         {FileEntry("a", {{"Size", "18446744073709551616"}})},
         onlyEntry([](const FileListEntry& entry) { EXPECT_EQ(entry.size, 100u); })},
        {"a 64-bit size",
         {},
         {FileEntry("a", {{"Size", "18446744073709551615"}})},
         onlyEntry([](const FileListEntry& entry) { EXPECT_EQ(entry.size, UINT64_MAX); })},
        {"a type over 32 bytes is cut and no longer a file type",
         {},
         {FileEntry("a", {{"Type", "FILE" + std::string(40, ' ')}})},
         noEntry},
        {"a repeated hashinfo keeps the first value of its algorithm",
         {},
         {FileEntry("a", {{"hashinfo", "sha256,00ff"}, {"HashInfo", "SHA-256,aabb"}})},
         onlyEntry([&](const FileListEntry& entry) {
             // "sha256" and "SHA-256" are two spellings of one algorithm, so the later aabb is
             // dropped. The SHA1 field belongs to another algorithm and still adds its digest.
             EXPECT_EQ(HashText(entry.hashes), "672:00ff " + sha1Only);
         })},
        {"a hashinfo of SHA-1 keeps the hash field out",
         {},
         {FileEntry("a", {{"hashinfo", "sha1,ffff"}})},
         onlyEntry(
             [](const FileListEntry& entry) { EXPECT_EQ(HashText(entry.hashes), "64:ffff "); })},
        {"a hashinfo of an unknown algorithm adds nothing",
         {},
         {FileEntry("a", {{"hashinfo", "crc32,ffff"}})},
         onlyEntry(
             [&](const FileListEntry& entry) { EXPECT_EQ(HashText(entry.hashes), sha1Only); })},
        {"a digest over 64 bytes is kept empty",
         {},
         {FileEntry("a", {{"hashinfo", "sha512," + std::string(130, 'a')}})},
         onlyEntry([&](const FileListEntry& entry) {
             // 130 digits stand for 65 bytes, one more than the limit of 64. The algorithm keeps
             // its place in the list with no digest after the colon, and the reading goes on
             // without an exception.
             EXPECT_EQ(HashText(entry.hashes), std::to_string(674) + ": " + sha1Only);
         })},
        {"a hashinfo without a comma",
         {},
         {FileEntry("a", {{"hashinfo", "sha256"}})},
         {},
         &Throws<BadHashInfo>},
        {"a hashinfo with two commas",
         {},
         {FileEntry("a", {{"Agent-HashInfo", "sha1,00,11"}})},
         {},
         &Throws<BadHashInfo>},
        {"a hashinfo digest that is not hex",
         {},
         {FileEntry("a", {{"hashinfo", "md5,xy"}})},
         {},
         &Throws<InvalidHexDigit>},
        {"a hash that is not hex",
         {},
         {FileEntry("a", {{"SHA1", "not hex"}})},
         {},
         &Throws<InvalidHexDigit>},
        {"an entry without modification time is dropped",
         {},
         {Fields({{"Type", "FILE"}, {"Name", "a"}, {"URL", "http://x/a"}})},
         noEntry},
        {"a modification time without zone fails the reading",
         {},
         {FileEntry("a", {{"Modified", "Tue, 15 Dec 2026 08:20:00"}})},
         {},
         &Throws<NoTimeZone>},
        {"utf8name without name is dropped",
         {},
         {Fields({{"Type", "FILE"},
                  {"UTF8Name", "a"},
                  {"URL", "http://x/a"},
                  {"Modified", "Tue, 15 Dec 2026 08:20:00 GMT"}})},
         noEntry},
        {"utf8name wins over name",
         {},
         {FileEntry("a", {{"UTF8Name", "caf%C3%A9.txt"}})},
         onlyEntry([](const FileListEntry& entry) {
             // The name is percent-decoded: %C3 and %A9 become the two UTF-8 bytes of one letter.
             // The plain name "a" in the same entry is overruled.
             EXPECT_EQ(entry.fileName.GetText(), "caf\xC3\xA9.txt");
         })},
        {"a name without escapes is taken as it stands",
         {},
         {FileEntry("dir/a-b_c.d~e.cab")},
         onlyEntry([](const FileListEntry& entry) {
             // With no percent sign there is nothing to decode, so the dash, underscore, dot and
             // tilde all come through; just the folder in front is cut off.
             EXPECT_EQ(entry.fileName.GetText(), "a-b_c.d~e.cab");
         })},
        {"a name that is not text in the deployment encoding gives an empty file name",
         {},
         {Fields({{"Type", "FILE"},
                  {"Name", "dir/caf\xC3\xA9.txt"},
                  {"URL", "http://x/a"},
                  {"Modified", "Tue, 15 Dec 2026 08:20:00 +0000"}})},
         onlyEntry([](const FileListEntry& entry) { EXPECT_TRUE(entry.fileName.IsEmpty()); })},
        {"a utf8name without escapes is taken as it stands",
         {},
         {FileEntry("a", {{"UTF8Name", "dir/caf\xC3\xA9.txt"}})},
         onlyEntry([](const FileListEntry& entry) {
             // Raw UTF-8 bytes are accepted here, whereas the same bytes in the Name field of the
             // row above lead to an empty file name.
             EXPECT_EQ(entry.fileName.GetText(), "caf\xC3\xA9.txt");
         })},
        {"utf8url is taken byte for byte",
         {},
         {FileEntry("a", {{"UTF8URL", "http://x/A%2f b"}})},
         onlyEntry([](const FileListEntry& entry) { EXPECT_EQ(entry.url, "http://x/A%2f b"); })},
        {"the file name is the part after the last separator",
         {},
         {FileEntry("dir\\sub/a.txt")},
         onlyEntry([](const FileListEntry& entry) {
             // Both kinds of slash separate. In dir\sub/a.txt the last separator is the forward
             // slash, so the name starts after it.
             EXPECT_EQ(entry.fileName.GetText(), "a.txt");
             // An entry of type FILE loses its folder; the path type further down keeps it.
             EXPECT_EQ(entry.folder, "");
         })},
        {"a name ending in a separator gives an empty file name",
         {},
         {FileEntry("dir/")},
         onlyEntry([](const FileListEntry& entry) { EXPECT_TRUE(entry.fileName.IsEmpty()); })},
        {"an illegal file name fails the reading",
         {},
         {FileEntry("a%3Ab")},
         {},
         &Throws<IllegalFileName>},
        {"a reserved file name fails the reading",
         {},
         {FileEntry("dir/..")},
         {},
         &Throws<IllegalFileNameReserved>},
        {"a short type-2 transform fails the reading",
         {},
         {FileEntry("a", {{"Agent-Transform", "AAI="}})},
         {},
         &Throws<InvalidSTDFileTransform>},
        {"encrypted data without transform is kept",
         {},
         {FileEntry("a", {{"Encrypted-Data", "aGVsbG8="}})},
         onlyEntry([](const FileListEntry& entry) {
             // Encrypted data alone is enough for an entry to get agent data, even though no
             // transform field came with it.
             ASSERT_NE(entry.agent, nullptr);
             EXPECT_EQ(entry.agent->encryptedData, "hello");
         })},
        {"an entry URL over 256 bytes is cut to 256 bytes",
         {},
         {FileEntry("a", {{"URL", "http://h/" + longURL}})},
         onlyEntry([&](const FileListEntry& entry) {
             EXPECT_EQ(entry.url, ("http://h/" + longURL).substr(0, 256));
         })},
        {"a folded name is one name",
         {},
         {Fields({{"Type", "FILE"},
                  {"Name", "dir/a\r\n b.txt"},
                  {"URL", "http://x/a"},
                  {"Modified", "Tue, 15 Dec 2026 08:20:00 +0000"}})},
         onlyEntry(
             [](const FileListEntry& entry) { EXPECT_EQ(entry.fileName.GetText(), "a b.txt"); })},
        {"a backslash after the last slash separates too",
         {},
         {FileEntry("dir/sub\\a.txt")},
         onlyEntry(
             [](const FileListEntry& entry) { EXPECT_EQ(entry.fileName.GetText(), "a.txt"); })},
        {"a name after a leading backslash",
         {},
         {FileEntry("\\a.txt")},
         onlyEntry(
             [](const FileListEntry& entry) { EXPECT_EQ(entry.fileName.GetText(), "a.txt"); })},
        {"a name ending in a backslash gives an empty file name",
         {},
         {FileEntry("dir/sub\\")},
         onlyEntry([](const FileListEntry& entry) { EXPECT_TRUE(entry.fileName.IsEmpty()); })},
        {"a path entry keeps its folder up to the last separator of either kind",
         {},
         {Fields({{"Type", "NONCLIENTFILEPATH"},
                  {"Name", "x\\y/z\\w.txt"},
                  {"URL", "http://x/a"},
                  {"Modified", "Tue, 15 Dec 2026 08:20:00 +0000"}})},
         onlyEntry([](const FileListEntry& entry) {
             // Without the C++ escapes the name is x\y/z\w.txt. The last separator is the
             // backslash before the w, and the folder keeps it along with the mixed separators
             // inside.
             EXPECT_EQ(entry.folder, "x\\y/z\\");
             EXPECT_EQ(entry.fileName.GetText(), "w.txt");
         })},
        {"an escaped percent in a name stays a percent",
         {},
         {FileEntry("dir/a%25b.txt")},
         onlyEntry(
             [](const FileListEntry& entry) { EXPECT_EQ(entry.fileName.GetText(), "a%b.txt"); })},
        {"an escaped name that is not text in the deployment encoding gives an empty file name",
         {},
         {Fields({{"Type", "FILE"},
                  {"Name", "dir/caf%C3%A9.txt"},
                  {"URL", "http://x/a"},
                  {"Modified", "Tue, 15 Dec 2026 08:20:00 +0000"}})},
         onlyEntry([](const FileListEntry& entry) { EXPECT_TRUE(entry.fileName.IsEmpty()); })},
        {"an escaped URL that is not text in the deployment encoding drops the entry",
         {},
         {FileEntry("dir/caf%C3%A9.txt")},
         noEntry},
        {"each entry's algorithm names are read as they are spelt",
         {},
         {FileEntry("a", {{"hashinfo", "sha256,00ff"}}),
          FileEntry("b", {{"hashinfo", "SHA-256,11ff"}}),
          FileEntry("c", {{"hashinfo", "rsa-sha1,22ff"}}),
          FileEntry("d", {{"hashinfo", "md5,33ff"}}), FileEntry("e", {{"hashinfo", "crc32,44ff"}}),
          FileEntry("f", {{"hashinfo", "sha256,55ff"}}),
          FileEntry("g", {{"hashinfo", "sha256x,66ff"}}),
          FileEntry("h", {{"hashinfo", std::string(20, 's') + ",77ff"}}),
          FileEntry("i", {{"hashinfo", "pgp-sha512,88ff"}, {"Agent-HashInfo", "sha-384,99ff"}})},
         [&](const STDFileList& list) {
             // The hashes of all nine entries are gathered first, so one comparison shows every
             // entry that went wrong. The names a to i are already in sorted order, so the
             // positions match the rows above.
             std::vector<std::string> hashes;
             for (const FileListEntry& entry : list.Entries()) {
                 hashes.push_back(HashText(entry.hashes));
             }
             // Signature algorithm names count as their digest: "rsa-sha1" gives 64 and thereby
             // keeps the SHA1 field out, and "pgp-sha512" gives 674. The names "crc32", "sha256x"
             // and the twenty letters are unknown and add nothing. The SHA-384 value of the last
             // entry is missing here because it came from the agent's own hash field.
             EXPECT_EQ(hashes, (std::vector<std::string>{
                                   "672:00ff " + sha1Only, "672:11ff " + sha1Only, "64:22ff ",
                                   "4:33ff " + sha1Only, sha1Only, "672:55ff " + sha1Only, sha1Only,
                                   sha1Only, "674:88ff " + sha1Only}));
         }},
        {"an HAURLName field in any letter case reaches the entry",
         {},
         {FileEntry("a", {{"haurlNAME", "mirror/a.cab"}})},
         onlyEntry([](const FileListEntry& entry) { EXPECT_EQ(entry.haURLName, "mirror/a.cab"); })},
        {"a Hash field is the SHA-1 digest as SHA1 is",
         {},
         {Fields({{"Type", "FILE"},
                  {"Name", "a"},
                  {"URL", "http://x/a"},
                  {"Hash", kSHA1Hex},
                  {"Modified", "Tue, 15 Dec 2026 08:20:00 +0000"}})},
         onlyEntry(
             [&](const FileListEntry& entry) { EXPECT_EQ(HashText(entry.hashes), sha1Only); })},
        {"a part of another type is no entry",
         {},
         {{FileEntry("a").fields, "application/octet-stream"}},
         noEntry},
        {"a text/plain part with parameters is an entry",
         {},
         {{FileEntry("a").fields, "text/plain; charset=us-ascii"}},
         onlyEntry([](const FileListEntry& entry) { EXPECT_EQ(entry.fileName.GetText(), "a"); })},
    };
    for (const Case& row : cases) {
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunk));
            // The document is the same for each chunk size; what varies is how it is cut, so the
            // values and the errors must both be independent of the cutting.
            const std::string document = MakePlainFileList(row.header, row.entries);
            if (row.failure != nullptr) {
                // The reading is passed on as a function, since it must run inside the
                // EXPECT_THROW of the row's Throws instance. Run beforehand, its exception would
                // escape from the loop.
                row.failure([&] { (void)Read(document, chunk); });
            } else {
                // An unexpected exception from this reading is not caught in the loop; it ends the
                // test, and the trace names the row and the chunk size.
                row.check(Read(document, chunk));
            }
        }
    }
}

TEST(FileListReadingTest, URLsComeOutWithTheirPathsEncodedOneWay) {
    // The set mixes ordinary URLs with missing or odd schemes, empty ports, user names, dot
    // segments and broken escapes such as "%zz". The long ones put a special character deep inside
    // a run of plain ones: a blank after 15 characters, a question mark after 16 and an escape
    // after 31.
    const std::string urls[] = {
        "http://content.example/site/a.cab",
        "HTTP://Content.Example:8080/x/y/",
        "http://h//a//",
        "http://h",
        "http://h/a~b-c_d.e",
        "http://h/a:b/c",
        "https://h/a%41%2f%7e",
        "http://h/a b?q=1#f",
        "http://user@h/a",
        "file:///a/b",
        "h/a",
        "http://h/a%zz",
        "h2://h/a",
        "://h/a",
        "http://h:80",
        "http://h/a/../b",
        "http://h/a/./b/..",
        "http://h:/b",
        "http://h:080/b",
        "http://h/a/%",
        "http://h/a\x7f",
        "http://content.example/0123456789abcdef0123456789abcdef",
        "http://content.example/0123456789abcde f0123456789abcdef",
        "http://content.example/0123456789abcdef0123456789abcde%41",
        "http://content.example/0123456789abcdef?0123456789abcdef",
        "http://host-name.example.with.a.long.authority:8080/a",
        "http://host-name.example.with.a long.authority:8080/a",
        "http://Ho_st.Example~/A.B-C_D~E/0123456789abcdefg",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        const STDFileList list = Read(MakePlainFileList({}, {FileEntry("a", {{"URL", url}})}));
        // This assertion stands in the test body itself, so a missing entry ends the whole test
        // and the remaining URLs are not tried.
        ASSERT_EQ(list.Entries().size(), 1u);
        // The expected value comes from the two general URL functions, decoding the whole text
        // first and encoding the path second. For "a%41%2f%7e" the decoding gives "aA/~", so the
        // escaped slash counts as a separator by the time the path is encoded. A reading that
        // takes any other route has to agree with this one.
        EXPECT_EQ(list.Entries()[0].url,
                  NormalizeURLPathEncoding(URLDecodeText(url.data(), url.data() + url.size())));
    }
}

TEST(FileListReadingTest, AClientListKeepsOnlyFiles) {
    // The third entry of the sample has the type NONCLIENTFILEPATH and falls outside this scope,
    // while the two FILE entries stay.
    const STDFileList list =
        Read(SampleList(), testing_support::kWholeInput, FileListScope::ClientFilesOnly);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A.cab", "b.exe"}));
}

TEST(FileListReadingTest, ReadsAFileAndExpandsItsCompressedForm) {
    testing_support::ScratchDirectory scratch;
    const FileLocation compressed(scratch.Join("list.sc"));
    const FileLocation expanded(scratch.Join("list.txt"));
    WriteFileContents(testing_support::CompressSC001(SampleList()), compressed);

    STDFileList list;
    FileListHeader header;
    ReadFileList(compressed, 9, list, header);
    // Both readings use base version 9, because the differential URL in the description depends on
    // it. The equality also shows that a list made without a scope keeps the path entry, as
    // AllFiles does.
    EXPECT_EQ(Describe(list), Describe(Read(SampleList(), testing_support::kWholeInput,
                                            FileListScope::AllFiles, 9)));
    // The header fields must reach the caller's header object as well as the list.
    EXPECT_EQ(header.version, 10u);

    ExpandCompressedFile(compressed, expanded, WriteDurability::WorkingFile);
    // Expanding does not interpret the content, so the result must equal the original text byte
    // for byte, unlike the record comparison above.
    EXPECT_EQ(ReadFileBytes(expanded), SampleList());
}

TEST(FileListReadingTest, ExpandingAFileOfAnotherKindLeavesTheTargetAlone) {
    testing_support::ScratchDirectory scratch;
    const FileLocation plain(scratch.Join("list.txt"));
    const FileLocation target(scratch.Join("target"));
    // The source is a valid file list in plain form. Reading would accept it, but expanding
    // insists on the compressed form.
    WriteFileContents(SampleList(), plain);
    // The target has content beforehand, so the last check can tell a file that was left alone
    // from one that was emptied or replaced.
    WriteFileContents("old", target);
    EXPECT_THROW(ExpandCompressedFile(plain, target, WriteDurability::WorkingFile),
                 FileStartingBytesNotRecognized);
    EXPECT_EQ(ReadFileBytes(target), "old");
}

}  // namespace
