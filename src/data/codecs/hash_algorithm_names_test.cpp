/*
 * Checks the name and number lookups, the checked append and the list receiver, including the text
 * of both exceptions. The receiver is fed in pieces of several sizes, since its partly read name
 * has to survive from one call to the next.
 */
#include "data/codecs/hash_algorithm_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testing/filter_harness.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

TEST(HashAlgorithmNamesTest, NamesToNIDs) {
    const struct {
        const char* name;
        int nid;
    } cases[] = {
        {"SHA-256", 672},    {"pgp-sha1", 64}, {"RSA-MD5", 4},  {"md5", 4},
        {"sha224", 675},     {"Sha-384", 673}, {"sha512", 674}, {"sha-1", 64},
        {"sha2", 0},         {"sha-2560", 0},  {"pgp", 0},      {"", 0},
        {"pgp-", 0},         {"sha--1", 0},    {"md5x", 0},     {"xsha1", 0},
        {"pgp-pgp-sha1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HashAlgorithmNIDFromName(c.name), c.nid);
        // The name check must agree with the lookup in every case, refused names included.
        EXPECT_EQ(IsKnownHashAlgorithmName(c.name), c.nid != 0);
    }
}

TEST(HashAlgorithmNamesTest, NIDsToNames) {
    EXPECT_EQ(HashAlgorithmNameFromNID(64), "sha1");
    EXPECT_EQ(HashAlgorithmNameFromNID(674), "sha512");
    EXPECT_TRUE(IsKnownHashAlgorithmNID(4));
    EXPECT_FALSE(IsKnownHashAlgorithmNID(5));
    try {
        HashAlgorithmNameFromNID(-7);
        FAIL();
    } catch (const InvalidHashAlgorithmNID& error) {
        EXPECT_EQ(error.GetMessageText(), "Invalid hash algorithm NID (-7)");
    }
}

TEST(HashAlgorithmNamesTest, AddingANameChecksItFirst) {
    std::vector<std::string> list;
    AddHashAlgorithmName(list, "SHA-256");
    try {
        AddHashAlgorithmName(list, "whirlpool");
        FAIL();
    } catch (const InvalidHashAlgorithmName& error) {
        EXPECT_EQ(error.GetMessageText(), "Invalid hash algorithm name (whirlpool)");
    }
    // The refused name left the list as it was, and the accepted one kept its capitals.
    EXPECT_EQ(list, std::vector<std::string>{"SHA-256"});
}

TEST(HashAlgorithmNamesTest, ReceiverReadsAListInEveryChunkSize) {
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        // The stale 999 disappears only if Start clears the set.
        std::set<int> nids = {999};
        HashAlgorithmReceiver receiver(&nids);
        // The list mixes white space, an unknown name, an empty entry and a last name that only
        // Finish can end.
        FeedInChunks(receiver, "sha1, SHA-256,unknown,,\tpgp-md5", chunk);
        EXPECT_EQ(nids, (std::set<int>{4, 64, 672}));
    }
}

TEST(HashAlgorithmNamesTest, ReceiverRefusesANameLongerThanItsBuffer) {
    std::set<int> nids;
    HashAlgorithmReceiver receiver(&nids);
    // Twenty bytes just fill the buffer; the unknown name is then dropped quietly. One byte more
    // must throw.
    EXPECT_NO_THROW(FeedInChunks(receiver, std::string(20, 'a'), 7));
    EXPECT_THROW(FeedInChunks(receiver, std::string(21, 'a'), 7), DataOverflow);
}
