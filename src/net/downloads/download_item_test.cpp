/*
 * Tests the download item and the list that holds it. The item tests check which texts survive
 * construction, which file names come out of them and which ones throw; the list tests check
 * numbering, stable references, the search for wanted items, copying and clearing. Malformed items
 * can be built in the tables because construction accepts them and only the name getters throw.
 */
#include "net/downloads/download_item.h"

#include <gtest/gtest.h>

#include <string>

#include "net/downloads/download_item_list.h"

namespace {

// The parentheses choose the count-and-character constructor: 64 times 'e', the length of a sha256
// digest in hexadecimal.
const std::string kSha256(64, 'e');
const std::string kSha1(40, '1');

// Fixes the arguments that do not affect file names, so that a table row shows only what matters
// to it.
DownloadItem MakeItem(std::string_view url, std::string_view hashArgument, std::string_view name,
                      ItemIdentity identity, std::int32_t ordinal) {
    return DownloadItem(url, "size:10", hashArgument, name, ItemWanted::Yes, identity, ordinal,
                        ItemSkipping::No);
}

// Each argument gets different treatment: the URL is trimmed, the size loses its prefix and
// spaces, the hash is split and lower-cased, and the name keeps its spaces and capitals.
TEST(DownloadItemTest, KeepsNormalisedArguments) {
    const DownloadItem item(" \thttp://h/f.bin\r\n", "SIZE: 2048 ", "SHA1:ABCDEF", " My Name ",
                            ItemWanted::No, ItemIdentity::ByHash, 0, ItemSkipping::Yes);
    EXPECT_EQ(item.GetURL(), "http://h/f.bin");
    EXPECT_EQ(item.GetSize(), "2048");
    EXPECT_EQ(item.GetHash(), "abcdef");
    EXPECT_EQ(item.GetHashAlgorithm(), "sha1");
    EXPECT_EQ(item.GetName(), " My Name ");
    EXPECT_FALSE(item.IsWanted());
    EXPECT_TRUE(item.IsSkipped());
    EXPECT_FALSE(item.IsIdentifiedByOrdinal());
    std::uint64_t size = 0;
    EXPECT_TRUE(item.ParseSize(size));
    EXPECT_EQ(size, 2048U);
}

// The two kinds of bad input differ: an unparsable size keeps its text "12x", while a hash
// argument with a second colon loses both of its texts.
TEST(DownloadItemTest, MalformedArgumentsLeaveEmptyOrUnparsedTexts) {
    const DownloadItem item("u", "size:12x", "sha1:a:b", "", ItemWanted::Yes, ItemIdentity::ByHash,
                            0, ItemSkipping::No);
    EXPECT_EQ(item.GetSize(), "12x");
    EXPECT_EQ(item.GetHash(), "");
    EXPECT_EQ(item.GetHashAlgorithm(), "");
    // A value other than 0 shows that a failed ParseSize leaves the output alone.
    std::uint64_t size = 77;
    EXPECT_FALSE(item.ParseSize(size));
    EXPECT_EQ(size, 77U);
}

// An ordinal item downloads as plain "3" but searches the cache with "sha256_3_*", so its
// algorithm matters only there. Dots alone are harmless once they follow a prefix: "__dsha1_.." is
// one ordinary name, not the parent folder.
TEST(DownloadItemTest, NamesItsFilesByOrdinalOrHash) {
    struct Case {
        const char* label;
        DownloadItem item;
        std::string download;
        std::string cache;
    };
    const Case cases[] = {
        {"ordinal", MakeItem("u", "sha256:" + kSha256, "n", ItemIdentity::ByOrdinal, 3), "3",
         "sha256_3_*"},
        {"hash sha256", MakeItem("u", "sha256:" + kSha256, "n", ItemIdentity::ByHash, 0),
         "__dsha256_" + kSha256, "sha256_d_" + kSha256},
        {"hash sha1", MakeItem("u", "SHA1:" + kSha1, "", ItemIdentity::ByHash, 0),
         "__dsha1_" + kSha1, "sha1_d_" + kSha1},
        {"dots stay inside one name", MakeItem("u", "sha1:..", "", ItemIdentity::ByHash, 0),
         "__dsha1_..", "sha1_d_.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.item.GetDownloadFileName().GetText(), c.download);
        EXPECT_EQ(c.item.GetCacheFileName(), c.cache);
    }
}

// Tells which of the two exception types a row expects.
enum class Thrown { IllegalName, TooLong };

// Building the items must succeed; the exceptions are expected only from the getters in the loop.
TEST(DownloadItemTest, RefusesNamesThatWouldLeaveTheFolder) {
    struct Case {
        const char* label;
        DownloadItem item;
        Thrown thrown;
    };
    // With "__dsha1_" in front the download name would have 308 characters, and the cache name 307
    // with "sha1_d_".
    const std::string longHash(300, 'a');
    const Case cases[] = {
        {"slash in hash", MakeItem("u", "sha1:../../x", "", ItemIdentity::ByHash, 0),
         Thrown::IllegalName},
        {"backslash in hash", MakeItem("u", "sha1:..\\x", "", ItemIdentity::ByHash, 0),
         Thrown::IllegalName},
        {"slash in algorithm", MakeItem("u", "../a:ff", "", ItemIdentity::ByHash, 0),
         Thrown::IllegalName},
        {"slash in algorithm of ordinal", MakeItem("u", "a/b:ff", "", ItemIdentity::ByOrdinal, 2),
         Thrown::IllegalName},
        {"hash too long", MakeItem("u", "sha1:" + longHash, "", ItemIdentity::ByHash, 0),
         Thrown::TooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.thrown == Thrown::IllegalName) {
            EXPECT_THROW((void)c.item.GetCacheFileName(), IllegalFileName);
            // The download name of an ordinal item is just its number, here "2", and contains no
            // algorithm, so it has nothing illegal to refuse.
            if (!c.item.IsIdentifiedByOrdinal()) {
                EXPECT_THROW((void)c.item.GetDownloadFileName(), IllegalFileName);
            }
        } else {
            EXPECT_THROW((void)c.item.GetCacheFileName(), DownloadFileNameTooLong);
            EXPECT_THROW((void)c.item.GetDownloadFileName(), DownloadFileNameTooLong);
        }
    }
}

// A given name wins even when the URL has a usable last component, as in the ftp row. The port and
// the folders of the URL do not reach the result.
TEST(DownloadItemTest, FileNameIsTheNameOrTheLastComponentOfTheURL) {
    struct Case {
        std::string_view url;
        std::string_view name;
        std::string_view expected;
    };
    const Case cases[] = {
        {"http://example.test/files/setup.exe", "", "setup.exe"},
        {"https://h:8080/a/b/files/setup.exe", "", "setup.exe"},
        {"ftp://h/setup.exe", "given.bin", "given.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url));
        EXPECT_EQ(MakeItem(c.url, "", c.name, ItemIdentity::ByHash, 0).GetFileName(), c.expected);
    }
}

// Mixes three ways of adding, so that the ordinals 1 and 2 end up at positions 0 and 2 with an
// unnumbered item between them.
TEST(DownloadItemListTest, NumbersOnlyItemsAddedWithAdd) {
    DownloadItemList list;
    // The reference is held across all later additions and compared at the end.
    DownloadItem& first = list.Add("u1", "", "", "a", ItemWanted::No, ItemSkipping::No);
    list.AddUnnumbered("u2", "", "sha1:" + kSha1, "b", ItemWanted::No, ItemSkipping::No);
    list.Add("u3", "", "", "c", ItemWanted::No, ItemSkipping::No);
    list.AddNameless("u4", "size:5", "sha1:" + kSha1);
    // Enough additions to make a container with one contiguous block reallocate, which would move
    // the first item.
    for (int i = 0; i < 100; ++i) list.AddNameless("more", "", "");

    EXPECT_EQ(&first, &list.At(0)) << "an item must not move when others are added";
    // Four items added one by one plus the hundred from the loop.
    EXPECT_EQ(list.Count(), 104U);
    EXPECT_EQ(list.GetLastOrdinal(), 2);
    EXPECT_EQ(list.At(0).GetOrdinal(), 1);
    EXPECT_TRUE(list.At(0).IsIdentifiedByOrdinal());
    EXPECT_EQ(list.At(1).GetOrdinal(), 0);
    EXPECT_FALSE(list.At(1).IsIdentifiedByOrdinal());
    EXPECT_EQ(list.At(2).GetOrdinal(), 2);
    EXPECT_TRUE(list.At(3).IsWanted());
    EXPECT_FALSE(list.At(3).IsSkipped());
    EXPECT_EQ(list.At(3).GetName(), "");
}

// Only the middle item is wanted, so the answer turns from true to false between index 1 and index
// 2.
TEST(DownloadItemListTest, FindsWantedItemsFromAnIndex) {
    DownloadItemList list;
    list.Add("u", "", "", "", ItemWanted::No, ItemSkipping::No);
    list.Add("u", "", "", "", ItemWanted::Yes, ItemSkipping::No);
    list.Add("u", "", "", "", ItemWanted::No, ItemSkipping::No);
    EXPECT_TRUE(list.AnyFlaggedFrom(0));
    EXPECT_TRUE(list.AnyFlaggedFrom(1));
    EXPECT_FALSE(list.AnyFlaggedFrom(2));
    // Index 3 equals the count, which is allowed here, unlike for At.
    EXPECT_FALSE(list.AnyFlaggedFrom(3));
}

// The copy is taken before the clearing and must keep its item, its last ordinal and its complete
// flag.
TEST(DownloadItemListTest, CopiesAndClears) {
    DownloadItemList list;
    list.Add("u1", "", "", "a", ItemWanted::Yes, ItemSkipping::No);
    list.SetComplete();
    const DownloadItemList copy = list;
    list.Clear();
    EXPECT_EQ(list.Count(), 0U);
    EXPECT_EQ(list.GetLastOrdinal(), 0);
    EXPECT_FALSE(list.IsComplete());
    // Numbering starts over at 1 after a clear.
    EXPECT_EQ(list.Add("u", "", "", "", ItemWanted::No, ItemSkipping::No).GetOrdinal(), 1);

    ASSERT_EQ(copy.Count(), 1U);
    EXPECT_TRUE(copy.IsComplete());
    EXPECT_EQ(copy.GetLastOrdinal(), 1);
    EXPECT_EQ(copy.At(0).GetURL(), "u1");
}

}  // namespace
