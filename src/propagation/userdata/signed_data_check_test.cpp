/*
 * Exercises SignedDataCheck end to end: records are built from spelled-out encodings, hashed,
 * signed as the deployment's site, then compared with values given through ExpectValue. The
 * encodings are written apart from the production encoders, so a change to those breaks the first
 * test. The second test fixes the order of comparison and the attribute name in the failure
 * message.
 */
#include "propagation/userdata/signed_data_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "propagation/userdata/signed_data_test_support.h"

namespace {

using signed_data_test_support::BuiltInCertificates;
using signed_data_test_support::Deployment;
using signed_data_test_support::DeploymentContext;
using testing_support::EncodeFlag;
using testing_support::EncodeText;
using testing_support::EncodeUint32;
using testing_support::MakeSignedAttributeRecord;
using testing_support::Sha256Hex;
using testing_support::SignAttributeRecord;

using Expectation = std::function<void(SignedDataCheck&)>;

// 2024-05-06 07:08:09 at +01:00.
const DateTime kTime(Date{.day = 6, .month = 5, .year = 2024}, TimeOfDay{7, 8, 9},
                     ZoneOffset::FromSeconds(3600));
// 07:08:09 less the 3600 seconds of offset is 06:08:09 UTC, 1714975689 seconds after the start of
// 1970, times a million.
constexpr std::uint64_t kTimeMicroseconds = 1'714'975'689'000'000;  // 06:08:09 UTC

// One value of each kind: how it is expected, the bytes the signer digested for it,
// and a neighbouring value that must not pass for it.
struct Encoding {
    const char* name;
    Expectation expect;
    // The plain bytes; the test hashes them before signing.
    std::string bytes;
    Expectation expectOther;
};

// The type of value picks the ExpectValue overload, hence the explicit casts and optionals in the
// table. The closure keeps a copy, but a copied string_view still points at the caller's
// characters.
template <typename T>
Expectation Expect(std::uint32_t attribute, T value) {
    return [attribute, value](SignedDataCheck& check) { check.ExpectValue(attribute, value); };
}

std::vector<Encoding> Encodings() {
    // Kept for the life of the process: the expectation holds a view of it.
    static const std::string nameBytes = "h\xC3\xA9llo";
    // Each row's attribute number equals its position, because the test signs row i as attribute i
    // and looks names up by the same index; a row added at the end has to use 11. Bytes with a
    // leading zero are built with an explicit length, as a literal would end at the zero.
    return {
        {"flag true", Expect(0, true), EncodeFlag(true), Expect(0, false)},
        {"flag false", Expect(1, false), EncodeFlag(false), Expect(1, true)},
        {"small number", Expect(2, SmallNumber{7}), "\x07", Expect(2, SmallNumber{8})},
        {"int32", Expect(3, std::int32_t{-2}), "\xFE\xFF\xFF\xFF", Expect(3, std::int32_t{-1})},
        {"text", Expect(4, std::string_view(nameBytes)), EncodeText(nameBytes),
         Expect(4, std::string_view("hello"))},
        {"optional int32 absent", Expect(5, std::optional<std::int32_t>()), "\x01",
         Expect(5, std::optional<std::int32_t>(0))},
        {"optional int32 zero", Expect(6, std::optional<std::int32_t>(0)),
         std::string("\0", 1) + EncodeUint32(0), Expect(6, std::optional<std::int32_t>())},
        {"optional text absent", Expect(7, std::optional<std::string>()), "\x01",
         Expect(7, std::optional<std::string>(""))},
        {"optional text empty", Expect(8, std::optional<std::string>("")),
         std::string("\0", 1) + EncodeText(""), Expect(8, std::optional<std::string>())},
        {"date-time", Expect(9, kTime),
         EncodeUint32(static_cast<std::uint32_t>(kTimeMicroseconds)) +
             EncodeUint32(static_cast<std::uint32_t>(kTimeMicroseconds >> 32)) + EncodeUint32(3600),
         Expect(9, DateTime(kTime).PlusSeconds(1))},
        {"custom site name", Expect(10, CustomSiteName("My Site")),
         EncodeText("My Site") + EncodeText("CustomSite_My_Site"),
         Expect(10, CustomSiteName("My site"))},
    };
}

std::vector<std::string_view> Names(const std::vector<Encoding>& encodings) {
    std::vector<std::string_view> names;
    // These are views of the literals behind Encoding::name, so they do not depend on the vector's
    // lifetime.
    for (const Encoding& encoding : encodings) names.emplace_back(encoding.name);
    return names;
}

class SignedDataCheckTest : public ::testing::Test {
protected:
    BuiltInCertificates builtIn_;
    // A member, so it outlives the checks made in a test body; builtIn_ is declared first and is
    // therefore constructed before it.
    SecureDataContext context_ = DeploymentContext();
};

TEST_F(SignedDataCheckTest, DigestsEachKindOfValueAsTheSignerDid) {
    const std::vector<Encoding> encodings = Encodings();
    testing_support::SignedRecordEntries entries;
    for (std::uint32_t i = 0; i < encodings.size(); ++i) {
        entries.emplace_back(i, Sha256Hex(encodings[i].bytes));
    }
    const std::string signedData =
        SignAttributeRecord(MakeSignedAttributeRecord(entries), Deployment().site);

    // One check collects all eleven expectations, which also shows that they do not disturb each
    // other.
    SignedDataCheck all(context_, signedData, "TABLE", "row", Names(encodings));
    for (const Encoding& encoding : encodings) encoding.expect(all);
    EXPECT_NO_THROW(all.Check());

    for (const Encoding& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        // A new check each time, holding one wrong expectation: the failure can then only name
        // this row's attribute.
        SignedDataCheck one(context_, signedData, "TABLE", "row", Names(encodings));
        encoding.expectOther(one);
        try {
            one.Check();
            // Reached only when Check lets the wrong value through.
            ADD_FAILURE() << "passed";
        } catch (const SignedDataVerificationFailure& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      std::string("SignedDataVerificationFailure in data type 'TABLE' object "
                                  "'row' attribute '") +
                          encoding.name + "'");
        }
    }
}

TEST_F(SignedDataCheckTest, NamesTheFirstDifferingAttribute) {
    // Attribute 2 is left out and 7 lies past the three names, which gives the absent and unknown
    // cases their input.
    const std::string signedData =
        SignAttributeRecord(MakeSignedAttributeRecord({{0, Sha256Hex(EncodeFlag(true))},
                                                       {1, Sha256Hex(EncodeFlag(true))},
                                                       {7, Sha256Hex(EncodeFlag(true))}}),
                            Deployment().site);
    const std::vector<std::string_view> names = {"zero", "one", "two"};
    struct Case {
        const char* name;
        Expectation expect;
        // "" when the check passes.
        std::string attribute;
    };
    // In the second row 1 is expected before 0 and both differ, yet zero is reported because the
    // expectations are kept in an ordered map. The absent row fails as nothing is signed for 2.
    const std::vector<Case> cases = {
        {"matching", [](SignedDataCheck& c) { c.ExpectValue(1, true).ExpectValue(0, true); }, ""},
        {"lowest number first",
         [](SignedDataCheck& c) { c.ExpectValue(1, false).ExpectValue(0, false); }, "zero"},
        {"a later expectation replaces an earlier one",
         [](SignedDataCheck& c) { c.ExpectValue(1, false).ExpectValue(1, true); }, ""},
        {"absent from the record", [](SignedDataCheck& c) { c.ExpectValue(2, true); }, "two"},
        {"beyond the name table", [](SignedDataCheck& c) { c.ExpectValue(7, false); }, "unknown"},
        {"signed but not expected", [](SignedDataCheck&) {}, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SignedDataCheck check(context_, signedData, "T", "r", names);
        row.expect(check);
        if (row.attribute.empty()) {
            EXPECT_NO_THROW(check.Check());
            continue;
        }
        try {
            check.Check();
            ADD_FAILURE() << "passed";
        } catch (const SignedDataVerificationFailure& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "SignedDataVerificationFailure in data type 'T' object 'r' attribute '" +
                          row.attribute + "'");
        }
    }
}

}  // namespace
