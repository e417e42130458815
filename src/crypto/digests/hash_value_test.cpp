/*
 * Covers OpenSSLHashValue through tables of cases: which lengths are kept, how names and NIDs are
 * accepted or refused, when two values are equal, and the hex output. Two small helpers make the
 * input, a byte pattern of a given size and a value built from it. Exceptions are caught by hand
 * where their message matters.
 */
#include "crypto/digests/hash_value.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

namespace {

// Copied by value everywhere, so it must hold its bytes inline.
static_assert(std::is_trivially_copyable_v<OpenSSLHashValue>);

// Counts up from 1, so for the sizes used here no byte is zero and no two are alike. A lost,
// shifted or unset byte would therefore show against the zero-filled array inside the value.
std::string Bytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i + 1);
    return bytes;
}

OpenSSLHashValue Value(const std::string& bytes, int nid) {
    return OpenSSLHashValue(bytes.data(), bytes.data() + bytes.size(), nid);
}

TEST(OpenSSLHashValue, KeepsOneToSixtyFourBytes) {
    struct Case {
        const char* name;
        std::size_t size;
        std::uint32_t length;
    };
    const Case cases[] = {
        {"empty range", 0, 0}, {"one byte", 1, 1},      {"SHA-256 size", 32, 32},
        {"full", 64, 64},      {"one too many", 65, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Bytes(c.size);
        const OpenSSLHashValue value = Value(bytes, 672);
        EXPECT_EQ(value.Length(), c.length);
        // The algorithm stays even when the bytes are not kept, as for 0 and 65 bytes.
        EXPECT_EQ(value.GetAlgorithmNID(), 672);
        // For 65 bytes the expected length is 0, so both sides are empty strings: nothing of the
        // overlong range may be kept.
        EXPECT_EQ(std::string(value.Bytes(), value.Length()), bytes.substr(0, c.length));
    }
}

TEST(OpenSSLHashValue, AlgorithmNamesGiveTheirNID) {
    struct Case {
        const char* name;
        int nid;
    };
    // The names vary in letter case, in the dash after "sha" and in an rsa or pgp prefix, none of
    // which may change the NID.
    const Case cases[] = {
        {"sha-256", 672}, {"rsa-sha256", 672}, {"PGP-SHA256", 672},
        {"md5", 4},       {"SHA1", 64},        {"pgp-sha-512", 674},
    };
    // The same 32 bytes go under each name, also under md5, whose digests have 16. The length is
    // not checked against the algorithm, only against the capacity.
    const std::string bytes = Bytes(32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenSSLHashValue value(bytes.data(), bytes.data() + bytes.size(), c.name);
        EXPECT_EQ(value.GetAlgorithmNID(), c.nid);
        EXPECT_EQ(value.Length(), 32u);
    }
}

TEST(OpenSSLHashValue, UnknownAlgorithmsThrowWithTheirNID) {
    const std::string bytes = Bytes(32);
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* message;
    };
    // The first two names begin with a valid one, so a lookup that compared only the beginning
    // would accept them. A name that is not found becomes NID 0, which is why the first four
    // messages agree.
    const Case cases[] = {
        {"name with a digit more", [&] { OpenSSLHashValue(begin, end, "sha-2561"); },
         "Bad OpenSSLHashValue algorithm NID (0)"},
        {"name with a tail", [&] { OpenSSLHashValue(begin, end, "sha256x"); },
         "Bad OpenSSLHashValue algorithm NID (0)"},
        {"empty name", [&] { OpenSSLHashValue(begin, end, ""); },
         "Bad OpenSSLHashValue algorithm NID (0)"},
        {"NID 0", [] { OpenSSLHashValue(0); }, "Bad OpenSSLHashValue algorithm NID (0)"},
        // SHA3-256: a real digest, but not one of the six.
        {"other digest", [&] { OpenSSLHashValue(begin, end, 1097); },
         "Bad OpenSSLHashValue algorithm NID (1097)"},
        // Checked before the length: an overlong range does not hide a bad algorithm.
        {"negative NID, overlong range",
         [] {
             // Both arguments are wrong here: 65 bytes alone would give an empty value without
             // error, so only the check of the NID can throw.
             const std::string overlong = Bytes(65);
             Value(overlong, -1);
         },
         "Bad OpenSSLHashValue algorithm NID (-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain try block, because the message has to name the refused NID as well.
        try {
            c.make();
            ADD_FAILURE() << "no exception";
        } catch (const OpenSSLBadHashValueAlgorithm& error) {
            EXPECT_EQ(error.GetMessageText(), c.message);
        }
    }
}

// Having bytes and having an algorithm are separate properties: a default value has neither, and
// one built from a NID alone is empty but can name its algorithm.
TEST(OpenSSLHashValue, AlgorithmIsOptionalUntilAskedFor) {
    const OpenSSLHashValue none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.HasAlgorithm());
    try {
        static_cast<void>(none.GetAlgorithmNID());
        ADD_FAILURE() << "no exception";
    } catch (const OpenSSLNoAlgorithm& error) {
        EXPECT_EQ(error.GetMessageText(), "No algorithm specified in OpenSSLHashValue.");
    }

    const OpenSSLHashValue emptySHA1(64);
    EXPECT_TRUE(emptySHA1.IsEmpty());
    EXPECT_EQ(emptySHA1.GetAlgorithmNID(), 64);
}

TEST(OpenSSLHashValue, EqualOnlyWhenBothHoldTheSameDigest) {
    const std::string a = Bytes(20);
    std::string b = a;
    // Flips the lowest bit of the last byte, 20 to 21, so a comparison that stopped one byte early
    // would call the two equal.
    b[19] ^= 1;
    struct Case {
        const char* name;
        OpenSSLHashValue left;
        OpenSSLHashValue right;
        bool equal;
    };
    // Each unequal pair of full values differs in one respect: a byte, the NID or the length. The
    // prefix case shares its first 19 bytes, so only the length tells the two apart. Empty values
    // are unequal even with the same NID.
    const Case cases[] = {
        {"same bytes and NID", Value(a, 64), Value(a, 64), true},
        {"last byte differs", Value(a, 64), Value(b, 64), false},
        {"other NID", Value(a, 64), Value(a, 672), false},
        {"prefix", Value(a, 64), Value(a.substr(0, 19), 64), false},
        {"both empty, same NID", OpenSSLHashValue(672), OpenSSLHashValue(672), false},
        {"empty against full", OpenSSLHashValue(64), Value(a, 64), false},
        {"both without algorithm", OpenSSLHashValue(), OpenSSLHashValue(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        // Asked in both directions, since the operator takes the length for its byte comparison
        // from the left value.
        EXPECT_EQ(c.right == c.left, c.equal);
    }
    const OpenSSLHashValue original = Value(a, 64);
    const OpenSSLHashValue copy = original;
    EXPECT_EQ(copy, original);
}

TEST(OpenSSLHashValue, HexFormsAreLowerCase) {
    // 0x0a needs its leading zero kept, and 0xff is negative where char is signed, so a
    // sign-extended byte would show up in the digits.
    const OpenSSLHashValue value = Value(std::string("\x0a\xff", 2), 4);
    EXPECT_EQ(value.ToHexString(), "0aff");
    EXPECT_EQ(value.ToHexText().view(), "0aff");

    // An empty value prints as an empty string and does not throw.
    const OpenSSLHashValue empty(4);
    EXPECT_EQ(empty.ToHexString(), "");
    EXPECT_EQ(empty.ToHexText().view(), "");
}

}  // namespace
