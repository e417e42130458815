/*
 * Checks how a content object numbers, replaces and finds its fields, how it classifies
 * properties, and how its constructor fills the version tables and field list. Most tests start
 * from a default object and set only the members that matter, so the version vectors and the XML
 * reader come into play in the constructor test alone. Expected fields are built with
 * MakeObjectField, so comparing them whole also covers the Id derived from the name.
 */
#include "model/content/database_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/content/field_definition_xml.h"

namespace {

struct NameAndNumber {
    std::string name;
    std::uint32_t number;
};

// Uses AddIndexedField because it stores the numbers as given, so a test can set up gaps,
// duplicates and descending orders that AddField would not produce.
DatabaseObject WithFields(const std::vector<NameAndNumber>& fields) {
    DatabaseObject object;
    for (const auto& field : fields) object.AddIndexedField(field.name, field.number, "x");
    return object;
}

}  // namespace

TEST(DatabaseObjectTest, AddFieldNumbersAboveTheHighestOfThatName) {
    struct Row {
        std::vector<NameAndNumber> existing;
        std::uint32_t expected;
    };
    // The row with 5 before 2 still expects 6, which rules out counting from the last match. In
    // the last row neither "Other" nor the lower-case "relevance" counts, as names are compared
    // exactly, so numbering starts at 1.
    const std::vector<Row> rows = {
        {{}, 1},
        {{{"Relevance", 0}}, 1},
        {{{"Relevance", 0}, {"Relevance", 5}}, 6},
        {{{"Relevance", 5}, {"Relevance", 2}}, 6},
        {{{"Other", 9}, {"relevance", 4}}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.existing.size());
        DatabaseObject object = WithFields(row.existing);
        object.AddField("Relevance", "new");
        ASSERT_EQ(object.Fields.size(), row.existing.size() + 1);
        EXPECT_EQ(object.Fields.back(), MakeObjectField("Relevance", row.expected, "new"));
    }

    // Each call sees the fields added before it, so three calls on an empty object give 1, 2 and
    // 3.
    DatabaseObject repeated;
    for (int i = 0; i < 3; ++i) repeated.AddField("Relevance", "r");
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(repeated.Fields[i].Number, i + 1);
}

TEST(DatabaseObjectTest, SetFieldReplacesOnlyTheFieldNumberedZero) {
    DatabaseObject object;
    object.SetField("Name", "A");
    object.SetField("Name", "B");
    EXPECT_EQ(object.Name, "B");
    EXPECT_EQ(object.Fields, std::vector<ObjectField>{MakeObjectField("Name", 0, "B")});

    // Two fields match "Delay" with number 0, at indexes 2 and 3. Only the earlier one may change;
    // the "x" at index 3 and the one numbered 1 must survive.
    DatabaseObject delays = WithFields({{"Delay", 1}, {"Title", 0}, {"Delay", 0}, {"Delay", 0}});
    delays.SetField("Delay", "30");
    EXPECT_EQ(delays.Name, "");
    EXPECT_EQ(delays.FindField("Delay", 1), "x");
    EXPECT_EQ(delays.Fields[2], MakeObjectField("Delay", 0, "30"));
    EXPECT_EQ(delays.Fields[3].Contents, "x");

    // A field numbered 1 is no match for SetField, so a second entry numbered 0 is appended after
    // it.
    DatabaseObject numbered = WithFields({{"Delay", 1}});
    numbered.SetField("Delay", "30");
    EXPECT_EQ(numbered.Fields.size(), 2u);
    EXPECT_EQ(numbered.Fields[1], MakeObjectField("Delay", 0, "30"));
}

TEST(DatabaseObjectTest, FindFieldTellsAMissingFieldFromAnEmptyOne) {
    DatabaseObject object = WithFields({{"Delay", 1}});
    EXPECT_EQ(object.FindField("Delay", 0), std::nullopt);
    EXPECT_EQ(object.FindField("delay", 1), std::nullopt);
    // Stores an empty text under number 0, which must come back as a present but empty value and
    // not as nullopt.
    object.SetField("Delay", "");
    ASSERT_TRUE(object.FindField("Delay", 0).has_value());
    EXPECT_EQ(*object.FindField("Delay", 0), "");
    object.ClearFields();
    EXPECT_EQ(object.FindField("Delay", 1), std::nullopt);
}

TEST(DatabaseObjectTest, RetrievedPropertiesAreItemPropertiesThatOverrideNothing) {
    struct Row {
        const char* name;
        std::int32_t id;
        bool isMendule;
        std::int32_t contentType;
        const char* overrideContents;  // null: no "IsPropertyOverride" field
        bool expected;
    };
    // Each row after the first differs from a retrieved property in at most one condition. The
    // text "false" still counts as an override, because only the presence of the field is tested.
    const std::vector<Row> rows = {
        {"unowned property", 0, false, 5, nullptr, false},
        {"item property", 7, false, 5, nullptr, true},
        {"Mendule property", 0, true, 5, nullptr, true},
        {"override field set to false", 7, false, 5, "false", false},
        {"not a property", 7, false, 4, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DatabaseObject object;
        object.ID = row.id;
        object.IsMendule = row.isMendule;
        object.ContentType = row.contentType;
        if (row.overrideContents) object.AddField("IsPropertyOverride", row.overrideContents);
        EXPECT_EQ(object.IsPropertyOverride(), row.overrideContents != nullptr);
        EXPECT_EQ(object.IsRetrievedProperty(), row.expected);
    }
}

TEST(DatabaseObjectTest, ConstructorFillsVersionTablesAndReadsTheFields) {
    const std::vector<std::int32_t> first = {3, -1, 9};
    // Fills all 128 places, the largest size accepted, while the first vector has 3 values and
    // leaves 125 to be zeroed.
    std::vector<std::int32_t> latest(128);
    for (std::size_t i = 0; i < latest.size(); ++i) latest[i] = static_cast<std::int32_t>(i);
    const std::vector<ObjectField> fields = {MakeObjectField("Relevance", 1, "true")};

    const DatabaseObject object(4, "site", 12, true, 1'000'000, "user", 1, "Title", 2, first,
                                latest, WriteFieldsXML(fields));
    EXPECT_EQ(object.FirstVersion[0], 3);
    EXPECT_EQ(object.FirstVersion[1], -1);
    EXPECT_EQ(object.FirstVersion[2], 9);
    for (std::size_t i = 3; i < 128; ++i) EXPECT_EQ(object.FirstVersion[i], 0);
    EXPECT_TRUE(std::equal(latest.begin(), latest.end(), object.LatestVersion.begin()));
    EXPECT_EQ(object.Fields, fields);
    EXPECT_EQ(object.Name, "Title");
    EXPECT_EQ(object.Sitename, "site");
    EXPECT_EQ(object.Username, "user");

    const DatabaseObject bare(4, "site", 12, false, 0, "", 1, "", 0, {}, {}, "");
    EXPECT_EQ(bare.FirstVersion, DatabaseObject::VersionVector{});
    EXPECT_TRUE(bare.Fields.empty());

    // The root element is never closed, so the parser fails and its error reaches the caller of
    // the constructor as the reader's own exception type.
    EXPECT_THROW(DatabaseObject(4, "", 1, false, 0, "", 1, "", 0, {}, {}, "<Object>"),
                 InvalidFieldDefinitionXML);
}
