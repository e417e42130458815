/*
 * Feeds a run of records to AddFileReference and compares the whole list, so dropped repeats and
 * kept order are checked together.
 */
#include "history/urlextraction/file_reference.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

UrlRecord Record(std::string_view size, std::string_view hash) {
    return UrlRecord("http://h/a", size, "sha1", hash, RecordChange::Clean, std::nullopt,
                     DownloadState::NotDownloaded);
}

TEST(FileReferenceTest, APairIsAddedOnceComparedByteWise) {
    std::vector<TextPair> references;
    // Five adds leave three pairs: the second and fifth repeat the first.
    for (const UrlRecord& record : {Record("5", "ab"), Record("5", "ab"), Record("6", "ab"),
                                    Record("5", "AB"), Record("5", "ab")}) {
        AddFileReference(references, record);
    }
    EXPECT_EQ(references, (std::vector<TextPair>{{"ab", "5"}, {"ab", "6"}, {"AB", "5"}}));
}

}  // namespace
