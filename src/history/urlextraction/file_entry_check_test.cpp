/*
 * Runs the two public levels of the entry check over tables of texts: the plain hexadecimal test
 * alone, then whole entries with the problem expected for them. The entry table also serves the
 * digest test, so the two functions are held to the same verdict wherever the digest decides.
 * SCOPED_TRACE names the failing row.
 */
#include "history/urlextraction/file_entry_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_digests.h"

namespace {

using testing_support::kSha1;
using testing_support::kSha256;

TEST(FileEntryCheckTest, HexDigestTextIsAnEvenRunOfHexDigits) {
    struct Case {
        std::string text;
        bool hex;
    };
    // The last row passes its length, so the text keeps a NUL as its second character; as a plain
    // literal it would end at "a" and fail for its odd length instead.
    const std::vector<Case> cases = {
        {"", true},      {"00", true},
        {"aF09", true},  {kSha1, true},
        {"abc", false},  {"0g", false},
        {"../x", false}, {"a b ", false},
        {"0x", false},   {std::string("a\0", 2), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IsHexDigestText(row.text), row.hex);
    }
}

TEST(FileEntryCheckTest, EntriesAreCheckedForUrlThenSizeAndHashThenTheDigest) {
    struct Case {
        const char* name;
        std::string url;
        std::string size;
        std::string algorithm;
        std::string hash;
        FileEntryProblem problem;
    };
    // The path of digest length has 3 + 37 = 40 characters, so its length fits sha1 and only its
    // characters can fail it. The md5 row borrows the first 32 digits of a SHA-1.
    const std::vector<Case> cases = {
        {"sha1", "http://h/a", "5", "sha1", kSha1, FileEntryProblem::None},
        {"sha256", "http://h/a", "5", "sha256", kSha256, FileEntryProblem::None},
        {"upper-case digits and name", "http://h/a", "5", "SHA1",
         "A94A8FE5CCB19BA61C4C0873D391E987982FBBD3", FileEntryProblem::None},
        {"md5", "http://h/a", "5", "md5", kSha1.substr(0, 32), FileEntryProblem::None},
        {"no URL, nothing else", "", "", "", "", FileEntryProblem::NoUrl},
        {"no size", "http://h/a", "", "sha1", kSha1, FileEntryProblem::NoSizeOrHash},
        {"no hash", "http://h/a", "5", "sha1", "", FileEntryProblem::NoSizeOrHash},
        {"a path", "http://h/a", "5", "sha1", "../x", FileEntryProblem::BadHash},
        {"a path of digest length", "http://h/a", "5", "sha1", "../" + kSha1.substr(3),
         FileEntryProblem::BadHash},
        {"odd length", "http://h/a", "5", "sha1", kSha1.substr(1), FileEntryProblem::BadHash},
        {"a g", "http://h/a", "5", "sha1", std::string(40, 'g'), FileEntryProblem::BadHash},
        {"SHA-1 length under sha256", "http://h/a", "5", "sha256", kSha1,
         FileEntryProblem::BadHash},
        {"SHA-256 length under sha1", "http://h/a", "5", "sha1", kSha256,
         FileEntryProblem::BadHash},
        {"no algorithm", "http://h/a", "5", "", kSha1, FileEntryProblem::BadHash},
        {"unknown algorithm", "http://h/a", "5", "ripemd160", kSha1, FileEntryProblem::BadHash},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckFileEntry(row.url, row.size, row.algorithm, row.hash), row.problem);
        // The other problems say nothing about the digest: the row without a size carries a valid
        // SHA-1.
        if (row.problem == FileEntryProblem::None || row.problem == FileEntryProblem::BadHash) {
            EXPECT_EQ(IsUsableFileDigest(row.algorithm, row.hash),
                      row.problem == FileEntryProblem::None);
        }
    }
}

}  // namespace
