/*
 * Checks how issuing data, propagation sites and delays are read from objects built in memory.
 * MakeObject turns name and text pairs into an object, and the table tests run one constructor or
 * function over many such objects. Text and Describe turn the results into values that compare and
 * print easily, while Failure turns an exception into its message so that a row can look for a
 * part of it. The site accessors are also called directly on sites of the wrong type.
 */
#include "model/issuing/issuing_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "model/issuing/delay_field.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// 2024-05-06 07:08:09 UTC.
constexpr TimeInterval kCreationTime = 1714979289'000000;

// Fields are added in list order, which matters because the order decides between duplicates. The
// user and creation time are set even for content type 0, so those rows prove that they are
// ignored there.
DatabaseObject MakeObject(std::int32_t contentType, const Fields& fields) {
    DatabaseObject object;
    object.ContentType = contentType;
    object.Username = "alice";
    object.CreationTime = kCreationTime;
    for (const auto& [name, contents] : fields) object.AddField(name, contents);
    return object;
}

// The view points into the temporary that FormatDateTime returns, so it is copied into a string
// before that temporary ends.
std::string Text(const DateTime& value) { return std::string(FormatDateTime(value).view()); }

// The site's type and its name: the operator's, the custom site's, the mailbox ID, or none.
std::pair<PropagationSiteType, std::string> Describe(const PropagationSite& site) {
    // The type must be looked at first, because an accessor called on a site of another type
    // throws.
    switch (site.GetSiteType()) {
        case PropagationSiteType::Operator:
            return {site.GetSiteType(), site.GetOperatorName()};
        case PropagationSiteType::Custom:
            return {site.GetSiteType(), site.GetCustomSiteName().GetNormalizedName()};
        case PropagationSiteType::Mailbox:
            return {site.GetSiteType(), std::to_string(site.GetMailboxID())};
        case PropagationSiteType::MasterActionSite:
            break;
    }
    // The master action site has no name, so it is described by its type and an empty text.
    return {site.GetSiteType(), ""};
}

TEST(IssuingFieldsTest, DefaultIsUnreadAndInTheMasterSite) {
    const IssuingFields issuing;
    EXPECT_FALSE(issuing.ReadFromObject);
    EXPECT_FALSE(issuing.HasIssuer);
    // The default time is the epoch, the same text that a type 0 object without a "TimeIssued"
    // field gives, so the time alone does not tell whether one was read.
    EXPECT_EQ(Text(issuing.TimeIssued), "Thu, 01 Jan 1970 00:00:00 +0000");
    EXPECT_TRUE(issuing.IsInMasterSite());
    EXPECT_EQ(issuing.GetPropagationSite().GetSiteType(), PropagationSiteType::MasterActionSite);
}

// Each row gives an object and everything expected from it, with the time as UTC text. The rows
// cover the columns alone, fields overriding them, duplicates of one field and the precedence of
// the sites.
TEST(IssuingFieldsTest, ReadsIssuerTimeAndSite) {
    const struct {
        const char* name;
        std::int32_t contentType;
        Fields fields;
        bool hasIssuer;
        const char* issuer;
        const char* timeIssued;
        bool isOperatorSite;
        bool isInCustomSite;
        PropagationSiteType siteType;
        const char* siteName;
    } cases[] = {
        {"untyped object without fields",
         0,
         {},
         false,
         "",
         "Thu, 01 Jan 1970 00:00:00 +0000",
         false,
         false,
         PropagationSiteType::MasterActionSite,
         ""},
        {"typed object: its user and creation time",
         3,
         {},
         true,
         "alice",
         "Mon, 06 May 2024 07:08:09 +0000",
         false,
         false,
         PropagationSiteType::MasterActionSite,
         ""},
        {"the Issuer field wins over the user",
         3,
         {{"Issuer", "bob"}},
         true,
         "bob",
         "Mon, 06 May 2024 07:08:09 +0000",
         false,
         false,
         PropagationSiteType::MasterActionSite,
         ""},
        {"Issuer alone makes an issuer",
         0,
         {{"Issuer", "carol"}},
         true,
         "carol",
         "Thu, 01 Jan 1970 00:00:00 +0000",
         false,
         false,
         PropagationSiteType::MasterActionSite,
         ""},
        {"lower-case yes is no",
         3,
         {{"IsOperatorSite", "yes"}},
         true,
         "alice",
         "Mon, 06 May 2024 07:08:09 +0000",
         false,
         false,
         PropagationSiteType::MasterActionSite,
         ""},
        {"operator site of the issuer",
         3,
         {{"IsOperatorSite", "Yes"}, {"Issuer", "dave"}},
         true,
         "dave",
         "Mon, 06 May 2024 07:08:09 +0000",
         true,
         false,
         PropagationSiteType::Operator,
         "dave"},
        {"a later IsOperatorSite overrides",
         3,
         {{"IsOperatorSite", "Yes"}, {"IsOperatorSite", "No"}},
         true,
         "alice",
         "Mon, 06 May 2024 07:08:09 +0000",
         false,
         false,
         PropagationSiteType::MasterActionSite,
         ""},
        {"the custom site wins over the operator site",
         3,
         {{"IsOperatorSite", "Yes"}, {"CustomSiteName", "My Site"}},
         true,
         "alice",
         "Mon, 06 May 2024 07:08:09 +0000",
         true,
         true,
         PropagationSiteType::Custom,
         "CustomSite_My_Site"},
        {"the last custom site name",
         0,
         {{"CustomSiteName", "one"}, {"CustomSiteName", "two"}},
         false,
         "",
         "Thu, 01 Jan 1970 00:00:00 +0000",
         false,
         true,
         PropagationSiteType::Custom,
         "CustomSite_two"},
        {"a zone is converted to UTC",
         3,
         {{"TimeIssued", "Sun, 06 Nov 1994 08:49:37 +0100"}},
         true,
         "alice",
         "Sun, 06 Nov 1994 07:49:37 +0000",
         false,
         false,
         PropagationSiteType::MasterActionSite,
         ""},
        {"no zone is read as UTC",
         0,
         {{"TimeIssued", "06 Nov 1994 08:49:37"}},
         false,
         "",
         "Sun, 06 Nov 1994 08:49:37 +0000",
         false,
         false,
         PropagationSiteType::MasterActionSite,
         ""},
    };
    for (const auto& row : cases) {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(row.name);
        const IssuingFields issuing(MakeObject(row.contentType, row.fields));
        // Holds even for the row without fields: the flag tells which constructor ran, not whether
        // anything was found.
        EXPECT_TRUE(issuing.ReadFromObject);
        EXPECT_EQ(issuing.HasIssuer, row.hasIssuer);
        EXPECT_EQ(issuing.Issuer, row.issuer);
        EXPECT_EQ(Text(issuing.TimeIssued), row.timeIssued);
        // The offset is checked apart from the text: 08:49:37 +0100 must be held as 07:49:37 with
        // offset 0, not as the original local time with its zone.
        EXPECT_EQ(issuing.TimeIssued.zone.seconds, 0);
        EXPECT_EQ(issuing.IsOperatorSite, row.isOperatorSite);
        EXPECT_EQ(issuing.IsInCustomSite, row.isInCustomSite);
        // In the row with both an operator and a custom site both flags stay set; precedence
        // applies only when the site is built.
        EXPECT_EQ(issuing.IsInMasterSite(), !row.isOperatorSite && !row.isInCustomSite);
        // The operator row expects the name "dave", although the "Issuer" field follows
        // "IsOperatorSite": the site is built after all fields are read.
        EXPECT_EQ(Describe(issuing.GetPropagationSite()),
                  std::make_pair(row.siteType, std::string(row.siteName)));
    }
}

// The message of what the call throws, or "" when it does not throw.
template <typename Call>
std::string Failure(Call call) {
    // An exception of another type is not caught here and fails the test by itself.
    try {
        call();
    } catch (const DebuggableException& error) {
        return std::string(error.GetMessageText());
    }
    // A part of a message is never found in this empty text, so a call that wrongly succeeds fails
    // its row.
    return "";
}

// Malformed values must surface from the constructor rather than leave a default behind. The last
// row has a readable form but a day that does not exist, and so expects a different exception from
// the row before it.
TEST(IssuingFieldsTest, MalformedValuesThrow) {
    const struct {
        Fields fields;
        const char* failure;  // a part of the message
    } cases[] = {
        {{{"CustomSiteName", "ends in blank "}}, "IsValidSiteName( siteName )"},
        {{{"CustomSiteName", "a \"quote\""}}, "IsValidSiteName( siteName )"},
        {{{"TimeIssued", "yesterday"}}, "class ParsingFailure"},
        {{{"TimeIssued", "31 Feb 2024 00:00:00 GMT"}}, "class NoSuchDate"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.failure);
        // The object is built outside Failure, so only an exception from reading it can satisfy
        // the row.
        const DatabaseObject object = MakeObject(0, row.fields);
        // The braces matter: with parentheses this statement would declare a new
        // default-constructed variable named object and read nothing.
        EXPECT_NE(Failure([&] { IssuingFields{object}; }).find(row.failure), std::string::npos);
    }
}

// Asking a site for a value of another type must throw, not return the empty member. The casts to
// void discard results that are marked nodiscard.
TEST(PropagationSiteTest, TypeOfEachAccessorIsRequired) {
    const PropagationSite master;
    const PropagationSite custom(CustomSiteName("x"));
    const PropagationSite operatorSite = PropagationSite::ForOperator("eve");
    EXPECT_THROW((void)master.GetOperatorName(), RequirementFailure);
    EXPECT_THROW((void)master.GetCustomSiteName(), RequirementFailure);
    EXPECT_THROW((void)custom.GetOperatorName(), RequirementFailure);
    EXPECT_THROW((void)operatorSite.GetCustomSiteName(), RequirementFailure);
}

TEST(DelayFieldTest, FirstDelayFieldOnly) {
    // Two days are 2 * 86400 seconds, or 172800000000 microseconds. In the last row the second
    // text is no interval, which shows that reading stops at the first match.
    const struct {
        const char* name;
        Fields fields;
        std::optional<TimeInterval> delay;
    } cases[] = {
        {"none", {{"Issuer", "x"}}, std::nullopt},
        {"one", {{"Delay", "2 days"}}, TimeInterval{2} * 86400'000000},
        {"the first of two",
         {{"Delay", "01:00:00"}, {"Delay", "not read"}},
         TimeInterval{3600'000000}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // This compares presence as well as value, so a missing delay differs from a delay of
        // zero.
        EXPECT_EQ(ReadDelayField(MakeObject(0, row.fields)), row.delay);
    }
    // A field that is present but unreadable must throw, not count as an object without a delay.
    EXPECT_NE(Failure([] {
                  (void)ReadDelayField(MakeObject(0, {{"Delay", "soon"}}));
              }).find("class ParsingFailure"),
              std::string::npos);
}

}  // namespace
