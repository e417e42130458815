/*
 * Checks how a property record is read from a content object: the defaults, the identity, repeated
 * and misspelled field names, the reservation and the refusal. PropertyObject builds the object
 * that the reading cases share, and they vary its fields or its content type.
 */
#include "propagation/propertyrelevance/retrieved_property.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "testing/log_capture.h"

namespace {

struct Field {
    std::string name;
    std::string contents;
};

// Builds an object of the property content type with site 3 and ID 41, adding the fields in the
// given order, since that order decides which of two equal names counts.
DatabaseObject PropertyObject(const std::vector<Field>& fields) {
    DatabaseObject object;
    object.SiteID = 3;
    object.Sitename = "ActionSite";
    object.ID = 41;
    object.ContentType = kPropertyContentType;
    object.Name = "Owner";
    for (const Field& field : fields) object.AddField(field.name, field.contents);
    return object;
}

TEST(RetrievedPropertyTest, AnEmptyPropertyIsCustomWithNothingSet) {
    const RetrievedProperty property;
    EXPECT_EQ(property.GetKey(), (RetrievedPropertyKey{0, 0}));
    EXPECT_FALSE(property.FromObject);
    EXPECT_EQ(property.Reservation, PropertyReservation::Custom);
    EXPECT_EQ(property.GetQuestion(), "");
    EXPECT_FALSE(property.KeepStatistics || property.AnalysisOnly || property.HasClientSetting);
}

TEST(RetrievedPropertyTest, ReadsIdentityAndFieldsInOrder) {
    // The first "Question" is replaced by the second, "yes" fails the exact comparison with "Yes",
    // and lower-case "question" matches no name, so the result keeps "names of users".
    const RetrievedProperty property = RetrievedProperty(PropertyObject({
        {"Question", "first question"},
        {"Question", "names of users"},
        {"KeepStatistics", "Yes"},
        {"AnalysisOnly", "yes"},
        {"ClientSettingName", "_Owner"},
        {"question", "ignored: names compare exactly"},
    }));
    EXPECT_EQ(property.GetKey(), (RetrievedPropertyKey{3, 41}));
    EXPECT_TRUE(property.FromObject);
    EXPECT_EQ(property.Name, "Owner");
    EXPECT_EQ(property.GetQuestion(), "names of users");
    EXPECT_TRUE(property.KeepStatistics);
    EXPECT_FALSE(property.AnalysisOnly);
    EXPECT_TRUE(property.HasClientSetting);
    EXPECT_EQ(property.ClientSettingName, "_Owner");
    EXPECT_EQ(property.Reservation, PropertyReservation::Custom);
}

TEST(RetrievedPropertyTest, TheLastReservationFieldDecides) {
    // Contents of "No" and an empty text show that only the field's presence matters, and the two
    // mixed rows hold the same fields in opposite order.
    const struct {
        const char* name;
        std::vector<Field> fields;
        PropertyReservation expected;
    } rows[] = {
        {"neither", {}, PropertyReservation::Custom},
        {"reserved, whatever its value", {{"IsReserved", "No"}}, PropertyReservation::Reserved},
        {"default", {{"IsDefault", ""}}, PropertyReservation::Default},
        {"reserved then default",
         {{"IsReserved", "Yes"}, {"IsDefault", "Yes"}},
         PropertyReservation::Default},
        {"default then reserved",
         {{"IsDefault", "Yes"}, {"IsReserved", "Yes"}},
         PropertyReservation::Reserved},
        {"names compare exactly", {{"isreserved", "Yes"}}, PropertyReservation::Custom},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RetrievedProperty(PropertyObject(row.fields)).Reservation, row.expected);
    }
}

TEST(RetrievedPropertyTest, AnObjectThatIsNoPropertyIsRefusedAndLogged) {
    DatabaseObject notAProperty = PropertyObject({{"Question", "q"}});
    notAProperty.ContentType = 4;
    // Has the property content type but also an "IsPropertyOverride" field, which is enough for
    // the object not to count as a retrieved property.
    DatabaseObject anOverride = PropertyObject({{"IsPropertyOverride", "Yes"}});
    for (const DatabaseObject& object : {notAProperty, anOverride}) {
        SCOPED_TRACE(object.ContentType);
        // A fresh capture for each object, so the first line belongs to the object under test.
        testing_support::LogCapture log({"critical"});
        EXPECT_THROW(RetrievedProperty{object}, RequirementFailure);
        const std::vector<std::string> lines = log.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(),
                  "critical: REQUIREMENT ERROR object is not a property -> "
                  "ID=41;name='Owner';siteID=3;siteName='ActionSite'");
    }
}

}  // namespace
