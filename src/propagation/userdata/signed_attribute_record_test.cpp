/*
 * Runs ParseSignedAttributeRecord over a table of whole and damaged records. Each row pairs raw
 * bytes with an outcome: either the parsed map is compared or the matching exception is expected.
 * Records come from the fixture's encoders and are then cut or extended at a chosen point.
 */
#include "propagation/userdata/signed_attribute_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/pipeline/binary_fields.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "testing/signed_user_data_fixture.h"

namespace {

using testing_support::EncodeUint32;
using testing_support::MakeSignedAttributeRecord;

// NoMoreData and Overflow are separate because the parser reports a short record and an impossible
// length by different exceptions.
enum class Outcome { Parsed, NoMoreData, Overflow };

TEST(SignedAttributeRecordTest, ReadsEntriesAndRefusesDamagedRecords) {
    // Fifteen bytes: count 1, number 3, length 3 and the value abc. Dropping the last byte leaves
    // two value bytes where three are announced; dropping the first four removes the count so that
    // another can be put in front.
    const std::string oneEntry = MakeSignedAttributeRecord({{3, "abc"}});
    struct Case {
        const char* name;
        std::string record;
        Outcome outcome;
        // Compared for Parsed rows only; the failing rows leave it empty.
        SignedAttributes expected;
    };
    const std::vector<Case> cases = {
        {"no entries", EncodeUint32(0), Outcome::Parsed, {}},
        {"entries in any order",
         MakeSignedAttributeRecord({{5, "five"}, {0, ""}, {29, "last"}}),
         Outcome::Parsed,
         {{0, ""}, {5, "five"}, {29, "last"}}},
        {"a later entry replaces an earlier one",
         MakeSignedAttributeRecord({{3, "old"}, {4, "four"}, {3, "new"}}),
         Outcome::Parsed,
         {{3, "new"}, {4, "four"}}},
        // Values are bytes: line breaks and zero bytes stay as they are.
        {"binary value",
         MakeSignedAttributeRecord({{10, std::string("\r\n\0\n", 4)}}),
         Outcome::Parsed,
         {{10, std::string("\r\n\0\n", 4)}}},
        {"bytes after the last entry", oneEntry + "tail", Outcome::Parsed, {{3, "abc"}}},
        {"empty", "", Outcome::NoMoreData, {}},
        {"count cut short", EncodeUint32(1).substr(0, 3), Outcome::NoMoreData, {}},
        {"fewer entries than counted",
         EncodeUint32(2) + oneEntry.substr(4),
         Outcome::NoMoreData,
         {}},
        {"number cut short", EncodeUint32(1) + std::string("\3\0", 2), Outcome::NoMoreData, {}},
        {"value cut short", oneEntry.substr(0, oneEntry.size() - 1), Outcome::NoMoreData, {}},
        {"length beyond the record",
         EncodeUint32(1) + EncodeUint32(3) + EncodeUint32(1000),
         Outcome::NoMoreData,
         {}},
        {"length that cannot be a length",
         EncodeUint32(1) + EncodeUint32(3) + EncodeUint32(0xFFFFFFFFu),
         Outcome::Overflow,
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        switch (row.outcome) {
            case Outcome::Parsed:
                EXPECT_EQ(ParseSignedAttributeRecord(row.record), row.expected);
                break;
            case Outcome::NoMoreData:
                // The cast to void discards the nodiscard result, which would otherwise draw a
                // warning.
                EXPECT_THROW((void)ParseSignedAttributeRecord(row.record), NoMoreData);
                break;
            case Outcome::Overflow:
                EXPECT_THROW((void)ParseSignedAttributeRecord(row.record),
                             RequiredValueWouldOverflow);
                break;
        }
    }
}

}  // namespace
