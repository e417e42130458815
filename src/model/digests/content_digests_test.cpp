/*
 * Checks the content digests against their own rules and against a separate Python script. The
 * suite sets the process-wide deployment encoding to Latin-1, and most tests build small objects
 * with MakeObject and compare the hex pairs that Hex returns. The last test writes objects as
 * JSON, runs the script on them and expects the same two hashes, so the JSON helpers and the
 * fixture must describe exactly what the C++ side hashes.
 */
#include "model/digests/content_digests.h"

#include <gtest/gtest.h>
#include <openssl/obj_mac.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "foundation/base/icu_result.h"
#include "foundation/charset/process_encodings.h"
#include "testing/child_process.h"
#include "testing/scratch_directory.h"

namespace {

struct FieldRow {
    std::string name;
    std::uint32_t number;
    std::string contents;
};

DatabaseObject MakeObject(std::string_view name, std::int32_t id,
                          const std::vector<FieldRow>& fields) {
    DatabaseObject object;
    object.Name = name;
    object.ID = id;
    for (const FieldRow& field : fields) {
        object.AddIndexedField(field.name, field.number, field.contents);
    }
    return object;
}

// The deployment encoding is Latin-1, so that digest A (XML fields in UTF-8) and digest
// B (all in Latin-1) differ for non-ASCII contents.
class ContentDigestsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        SetProcessEncodings("ISO-8859-1");
    }
    // The encoding is shared by the whole process, so it is set to US-ASCII for whatever runs
    // after this suite.
    static void TearDownTestSuite() { SetProcessEncodings("US-ASCII"); }

    static std::pair<std::string, std::string> Hex(const DatabaseObject& object) {
        const ContentDigestPair pair = ComputeContentDigest(object, NID_sha256);
        return {pair.A.ToHexString(), pair.B.ToHexString()};
    }
};

// The rows cover repeated names told apart by number, a name that is the start of another, both
// escaped characters, a carriage return that is not escaped, and the excluded names beside a near
// miss. The accented letter in ComponentsXML is what makes digests A and B differ.
const std::vector<FieldRow> kFixtureFields = {
    {"Relevance", 1, "line one\nline two\\n with a literal backslash-n"},
    {"Relevance", 2, "carriage\rreturn stays"},
    {"ComponentsXML", 0, "<Components caf\xC3\xA9=\"1\"/>"},
    {"Body", 0, "na\xC3\xAFve \xC2\xB5 text"},
    {"Relevance", 10, "same prefix, numbers sort as text"},
    {"Rel", 0, "a prefix of another name"},
    {"SMIME", 0, "excluded"},
    {"smime", 0, "not excluded"},
    {"__FieldCount", 0, "7"},
    {"ActionSettings", 0, "\\ back\\slash"},
};

TEST_F(ContentDigestsTest, IndependentOfFieldOrder) {
    const DatabaseObject object = MakeObject("Fixture", 7, kFixtureFields);
    const auto expected = Hex(object);
    EXPECT_NE(expected.first, expected.second);  // the XML field's UTF-8 bytes
    std::vector<FieldRow> fields = kFixtureFields;
    for (int round = 0; round < 5; ++round) {
        // Each round shuffles the result of the round before, so the five orders build on one
        // another. Rows move as a whole and keep their numbers.
        std::rotate(fields.begin(), fields.begin() + 3, fields.end());
        std::reverse(fields.begin() + round, fields.end());
        SCOPED_TRACE(round);
        EXPECT_EQ(Hex(MakeObject("Fixture", 7, fields)), expected);
    }
}

TEST_F(ContentDigestsTest, ExcludedNamesMatchExactly) {
    const DatabaseObject base = MakeObject("Base", 1, {{"Body", 0, "x"}});
    const auto baseDigests = Hex(base);
    const struct {
        const char* name;
        bool changes;
    } cases[] = {
        {"SMIME", false}, {"__FieldCount", false}, {"smime", true},
        {"SMIME ", true}, {"__fieldcount", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh copy per row, so fields added for earlier rows do not pile up.
        DatabaseObject object = base;
        object.AddIndexedField(row.name, 0, "anything");
        const auto digests = Hex(object);
        EXPECT_EQ(digests.first != baseDigests.first, row.changes);
        EXPECT_EQ(digests.second != baseDigests.second, row.changes);
    }
}

// The first value is hashed as a\nb and the second as a\\nb. If backslashes were not escaped as
// well, both would give the same bytes.
TEST_F(ContentDigestsTest, EscapesKeepLineBreaksApartFromBackslashN) {
    const auto lineBreak = Hex(MakeObject("o", 1, {{"Body", 0, "a\nb"}}));
    const auto backslashN = Hex(MakeObject("o", 1, {{"Body", 0, "a\\nb"}}));
    EXPECT_NE(lineBreak.first, backslashN.first);
    EXPECT_NE(lineBreak.second, backslashN.second);
}

// The bytes E2 82 AC are the euro sign, which Latin-1 lacks. The XML field must fail too, even
// though digest A would hash its UTF-8 form, because no half pair is returned.
TEST_F(ContentDigestsTest, ContentsOutsideTheDeploymentEncodingFailBothDigests) {
    const struct {
        const char* name;
        DatabaseObject object;
    } cases[] = {
        {"an XML field", MakeObject("o", 1, {{"ComponentsXML", 0, "\xE2\x82\xAC"}})},
        {"another field", MakeObject("o", 1, {{"Body", 0, "\xE2\x82\xAC"}})},
        {"the object's name", MakeObject("\xE2\x82\xAC", 1, {})},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW((void)ComputeContentDigest(row.object, NID_sha256), CharacterSetResult);
    }
}

TEST_F(ContentDigestsTest, EveryAlgorithmOfTheSetGetsItsPair) {
    const DatabaseObject object = MakeObject("o", 1, {{"Body", 0, "x"}});
    const auto digests = ComputeContentDigests(object, {NID_sha1, NID_sha256});
    ASSERT_EQ(digests.size(), 2u);
    // SHA-1 gives 20 bytes and SHA-256 gives 32, so a mix-up between algorithms shows in the
    // lengths.
    EXPECT_EQ(digests.at(NID_sha1).A.Length(), 20u);
    EXPECT_EQ(digests.at(NID_sha256).B.Length(), 32u);
    // Hashing several algorithms in one pass must not change the result of any one of them.
    EXPECT_EQ(digests.at(NID_sha256).A, ComputeContentDigest(object, NID_sha256).A);
}

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            constexpr char kHex[] = "0123456789abcdef";
            quoted += "\\u00";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        } else {
            quoted += c;  // UTF-8 passes as it is
        }
    }
    return quoted + '"';
}

std::string Json(const DatabaseObject& object) {
    // The encoding and algorithm named here must match SetUpTestSuite and the NID in Hex, or the
    // two sides hash different things. The ID is written with its sign.
    std::string json = R"({"encoding": "iso-8859-1", "algorithm": "sha256", "name": )" +
                       JsonString(object.Name) + ", \"id\": " + std::to_string(object.ID) +
                       ", \"fields\": [";
    for (std::size_t i = 0; i < object.Fields.size(); ++i) {
        const ObjectField& field = object.Fields[i];
        json += (i == 0 ? "" : ", ") + std::string("{\"name\": ") + JsonString(field.Name) +
                ", \"number\": " + std::to_string(field.Number) +
                ", \"contents\": " + JsonString(field.Contents) + "}";
    }
    return json + "]}";
}

TEST_F(ContentDigestsTest, EqualTheIndependentScript) {
    // Four steps up from this source file lead past digests, model and src to the folder that
    // holds testing.
    const std::filesystem::path script =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
        "testing" / "content_digests.py";
    const struct {
        const char* name;
        DatabaseObject object;
    } cases[] = {
        {"the fixture", MakeObject("Fixture \\ n\xC3\xA9", 7, kFixtureFields)},
        {"no fields, negative id", MakeObject("Empty", -2, {})},
        {"name with a line break", MakeObject("two\nlines", 0, {{"SMIME", 0, "only excluded"}})},
    };
    testing_support::ScratchDirectory scratch;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string input = scratch.Join("object.json");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the script opens it. Each case overwrites the previous one.
        std::ofstream(input, std::ios::binary) << Json(row.object);
        const std::string output =
            testing_support::RunProgramChecked({"python3", script.string(), input});
        const auto [a, b] = Hex(row.object);
        EXPECT_EQ(output, a + " " + b + "\n");
    }
}

}  // namespace
