/*
 * Tests the order of download addresses by draining a configuration until it answers false and
 * comparing the whole list. Addresses does the draining, ToolConfiguration supplies a sequence
 * with every source enabled, and FixedLookup stands for a lookup that knows a single hash. Further
 * tests cover exhaustion, the single mode and the hash address on its own.
 */
#include "net/downloads/download_source_configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHash(40, 'a');

// The parts of an item that affect its address; the algorithm is "sha1" throughout and is passed
// by Addresses.
struct Item {
    ItemIdentity identity;
    std::string_view name;
    std::string_view url;
    std::string_view hash;
};

// Every address the sequence yields until it answers false (at most ten).
std::vector<std::string> Addresses(DownloadSourceConfiguration& configuration, const Item& item,
                                   std::vector<bool>* lookedUpFlags = nullptr) {
    std::vector<std::string> addresses;
    // Lets a test drain the same configuration more than once, since an exhausted one would answer
    // false at once.
    configuration.ResetDownloadURLSequence();
    std::string url;
    // Starts as true so that a call which fails to write the flag would be noticed.
    bool lookedUp = true;
    // The bound of ten ends the loop even if a sequence never answers false.
    while (addresses.size() < 10 &&
           configuration.MakeDownloadURL(url, item.identity, item.name, item.url, item.hash, "sha1",
                                         lookedUp)) {
        addresses.push_back(url);
        if (lookedUpFlags != nullptr) lookedUpFlags->push_back(lookedUp);
    }
    // The call that ends the sequence must clear the flag too, also after an address that came
    // from the lookup.
    EXPECT_FALSE(lookedUp);
    return addresses;
}

DownloadSourceConfiguration ToolConfiguration(std::string_view baseURL) {
    DownloadSourceConfiguration configuration;
    configuration.SetAddressMode(AddressMode::Sequence);
    configuration.SetHashAddresses(HashAddresses::Allowed);
    configuration.SetItemURLFallback(ItemURLFallback::On);
    configuration.SetBaseURL(baseURL);
    configuration.SetId(42);
    return configuration;
}

TEST(MakeDownloadURLTest, ToolSequenceByTable) {
    struct Case {
        const char* label;
        std::string_view baseURL;
        Item item;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no base URL, hash item",
         "",
         {ItemIdentity::ByHash, "n", "http://i/f", kHash},
         {"http://i/f"}},
        {"no base URL, ordinal item",
         "",
         {ItemIdentity::ByOrdinal, "n", "http://i/f", kHash},
         {"http://i/f"}},
        {"hash item",
         "http://b",
         {ItemIdentity::ByHash, "n", "http://i/f", kHash},
         {"http://b/sha1/" + kHash, "http://i/f"}},
        {"empty hash", "http://b", {ItemIdentity::ByHash, "n", "http://i/f", ""}, {"http://i/f"}},
        {"null hash",
         "http://b",
         {ItemIdentity::ByHash, "n", "http://i/f", "NULL"},
         {"http://i/f"}},
        {"ordinal item",
         "http://b",
         {ItemIdentity::ByOrdinal, "n.bin", "http://i/f", kHash},
         {"http://b/sha1/" + kHash, "http://b/42/n.bin", "http://i/f"}},
        {"trailing slash kept",
         "http://b/",
         {ItemIdentity::ByHash, "n", "u", "ab"},
         {"http://b//sha1/ab", "u"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DownloadSourceConfiguration configuration = ToolConfiguration(c.baseURL);
        EXPECT_EQ(Addresses(configuration, c.item), c.expected);
        // A second pass over the same configuration must give the same list, so draining changes
        // nothing but the position.
        EXPECT_EQ(Addresses(configuration, c.item), c.expected) << "after a reset";
    }
}

// With no base URL the first call already falls through to the item's URL, the last step.
TEST(MakeDownloadURLTest, StaysExhaustedUntilReset) {
    DownloadSourceConfiguration configuration = ToolConfiguration("");
    std::string url = "untouched";
    bool lookedUp = true;
    ASSERT_TRUE(configuration.MakeDownloadURL(url, ItemIdentity::ByHash, "", "http://i/f", kHash,
                                              "sha1", lookedUp));
    EXPECT_EQ(url, "http://i/f");
    // Repeated calls at the end stay false and do not wrap around to the first address.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(configuration.MakeDownloadURL(url, ItemIdentity::ByHash, "", "http://i/f",
                                                   kHash, "sha1", lookedUp));
    }
    configuration.ResetDownloadURLSequence();
    url.clear();
    EXPECT_TRUE(configuration.MakeDownloadURL(url, ItemIdentity::ByHash, "", "http://i/f", kHash,
                                              "sha1", lookedUp));
    EXPECT_EQ(url, "http://i/f");
}

// With hash addresses refused and no fallback, a hash item has no source left and yields an empty
// list, while an ordinal item still has its id address.
TEST(MakeDownloadURLTest, SequenceWithoutHashAddressesOrFallback) {
    DownloadSourceConfiguration configuration;
    configuration.SetAddressMode(AddressMode::Sequence);
    configuration.SetBaseURL("http://b");
    configuration.SetId(7);
    EXPECT_EQ(Addresses(configuration, {ItemIdentity::ByHash, "n", "u", kHash}),
              std::vector<std::string>{});
    EXPECT_EQ(Addresses(configuration, {ItemIdentity::ByOrdinal, "n", "u", kHash}),
              std::vector<std::string>{"http://b/7/n"});
}

// Answers for kHash only, so a row chooses a hit or a miss through its hash.
class FixedLookup : public DownloadURLLookup {
public:
    bool Lookup(std::string_view hash, std::string& url) override {
        asked.emplace_back(hash);
        if (hash != kHash) return false;
        url = "http://lookup/x";
        return true;
    }
    std::vector<std::string> asked;
};

TEST(MakeDownloadURLTest, SingleAddressModeYieldsOneAddress) {
    struct Case {
        const char* label;
        std::string_view baseURL;
        bool withLookup;
        Item item;
        std::string expected;
        bool lookedUp;
    };
    const Case cases[] = {
        {"item URL",
         "",
         false,
         {ItemIdentity::ByHash, "n", "http://i/f", kHash},
         "http://i/f",
         false},
        {"hash address",
         "http://b",
         false,
         {ItemIdentity::ByHash, "n", "u", kHash},
         "http://b/sha1/" + kHash,
         false},
        {"id address",
         "http://b",
         false,
         {ItemIdentity::ByOrdinal, "n", "u", kHash},
         "http://b/0/n",
         false},
        {"lookup first",
         "http://b",
         true,
         {ItemIdentity::ByOrdinal, "n", "u", kHash},
         "http://lookup/x",
         true},
        {"lookup without answer", "", true, {ItemIdentity::ByHash, "n", "u", "ff"}, "u", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DownloadSourceConfiguration configuration;
        configuration.SetBaseURL(c.baseURL);
        FixedLookup lookup;
        if (c.withLookup) configuration.SetURLLookup(&lookup);
        std::vector<bool> flags;
        EXPECT_EQ(Addresses(configuration, c.item, &flags), std::vector<std::string>{c.expected});
        // One flag per address, so this also confirms that a single address was given.
        EXPECT_EQ(flags, std::vector<bool>{c.lookedUp});
    }
}

// Calls the hash address directly, outside any sequence and without allowing hash addresses, since
// that setting matters only to MakeDownloadURL.
TEST(MakeHashDownloadURLTest, NeedsBaseURLAndAHash) {
    DownloadSourceConfiguration configuration;
    std::string url = "kept";
    EXPECT_FALSE(configuration.MakeHashDownloadURL(url, kHash, "sha1"));
    configuration.SetBaseURL("http://b");
    EXPECT_FALSE(configuration.MakeHashDownloadURL(url, "Null", "sha1"));
    EXPECT_FALSE(configuration.MakeHashDownloadURL(url, "", "sha1"));
    // Checked after all three refusals: no base URL, a "null" hash and an empty one.
    EXPECT_EQ(url, "kept");
    EXPECT_TRUE(configuration.MakeHashDownloadURL(url, "ab", "sha256"));
    EXPECT_EQ(url, "http://b/sha256/ab");
}

}  // namespace
