/*
 * Checks the field name lookup against a second, hand-kept table of names and identifiers. Every
 * known name is looked up as it stands, in two altered spellings and with its end changed; the
 * altered spellings may match for the MIME_ header fields alone. A second test feeds near misses
 * that must come back as unknown. A name added to the lookup needs a row here as well, since
 * nothing compares the two tables directly.
 */
#include "model/fields/field_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NamedId {
    std::string name;
    FieldId id;
};

// Header fields are listed with their full MIME_ name, whereas the lookup keeps prefix and tail
// apart. Identifier 30 appears twice because two names share it.
const std::vector<NamedId> kKnownNames = {
    {"Body", 1},
    {"content-id", 2},
    {"Download Size", 3},
    {"Category", 4},
    {"Source", 5},
    {"Source ID", 6},
    {"Source Release Date", 7},
    {"Source Severity", 8},
    {"Default Action", 9},
    {"Mendule Type", 10},
    {"WizardDataStore", 13},
    {"WizardName", 14},
    {"WizardStartURL", 15},
    {"PropertyIDSet", 16},
    {"Message", 17},
    {"Digest File Name", 18},
    {"EvaluateMembershipOnClient", 19},
    {"BaselineSettings", 20},
    {"ComponentsXML", 21},
    {"FooterHTML", 22},
    {"ActionDescription", 23},
    {"ActionDescriptionPrelink", 24},
    {"ActionDescriptionLink", 25},
    {"ActionDescriptionPostlink", 26},
    {"ActionScript", 27},
    {"ActionType", 28},
    {"ActionDescriptionContentID", 29},
    {"ActionSettings", 30},
    {"Settings", 30},
    {"SuccessCriteria", 31},
    {"MenduleField", 32},
    {"MIME_x-mendule-cve", 33},
    {"MIME_x-mendule-sans", 34},
    {"DomainID", 35},
    {"MIME_x-mendule-modification-time", 36},
    {"GroupSpecificationXML", 37},
    {"SelectedComputerList", 38},
    {"SelectedGroups", 39},
    {"TargetByListText", 40},
    {"TargetRelevance", 41},
    {"CustomRelevance", 42},
    {"Parent Relevance", 43},
    {"Relevance", 44},
    {"CustomSiteName", 45},
    {"IsOperatorSite", 46},
    {"Issuer", 47},
    {"TimeIssued", 48},
    {"IncludeInRelevance", 49},
    {"IsComputerGroupAction", 50},
    {"IsLockAction", 51},
    {"IsManagementRightsAction", 52},
    {"IsMultipleActionGroupMember", 53},
    {"IsPostGroupAction", 54},
    {"IsPreGroupAction", 55},
    {"IsStartEndAction", 56},
    {"IsSubscriptionAction", 57},
    {"IsUrgent", 58},
    {"ActionDependency", 59},
    {"ActionParameter", 60},
    {"HasSecureParameters", 61},
    {"StartEndMiddleActions", 62},
    {"____EmbeddedActionType", 63},
    {"DefaultCustomRelevance", 64},
    {"EmbeddedAction", 65},
    {"SourceMenduleId", 67},
    {"SourceMenduleName", 68},
    {"SourceSiteName", 69},
    {"SourceSiteURL", 70},
    {"WhoseRelevance", 71},
    {"LockingExempt", 72},
    {"ManagementRightsPaths", 73},
    {"ManagementRightsRelevance", 74},
    {"ManagementRightsUser", 75},
    {"DateRange", 76},
    {"ExpirationTime", 77},
    {"CustomActionScript", 78},
    {"Delay", 79},
    {"IsMailboxAction", 80},
    {"SMIME", 81},
    {"AnalysisMaxPropertyID", 82},
};

// Searching backwards from position 0 can match at the very start only, which makes this a prefix
// test.
bool IsHeaderField(const std::string& name) { return name.rfind("MIME_", 0) == 0; }

// Upper and lower case ASCII letters lie 32 apart; other bytes stay as they are.
// "MIME_x-mendule-cve" becomes "mime_X-MENDULE-CVE".
std::string FlipCase(std::string text) {
    for (char& byte : text) {
        if (byte >= 'a' && byte <= 'z') {
            byte = static_cast<char>(byte - 32);
        } else if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<char>(byte + 32);
        }
    }
    return text;
}

// Every other letter flipped, so a name keeps some of its own case.
std::string MixCase(std::string text) {
    bool flip = false;
    for (char& byte : text) {
        if (flip) byte = FlipCase(std::string(1, byte))[0];
        // Advances on every byte, letter or not, starting with the second: "Body" becomes "BOdY"
        // and "MIME_x" becomes "MiMe_X".
        flip = !flip;
    }
    return text;
}

}  // namespace

TEST(FieldIdsTest, KnownNamesAnswerTheirIdentifierAndOnlyHeaderFieldsIgnoreCase) {
    for (const NamedId& known : kKnownNames) {
        SCOPED_TRACE(known.name);
        EXPECT_EQ(LookupFieldId(known.name), known.id);
        // For an ordinary name a change of case must lose the match altogether, not lead to some
        // other identifier.
        const FieldId caseVariantId = IsHeaderField(known.name) ? known.id : kUnknownFieldId;
        EXPECT_EQ(LookupFieldId(FlipCase(known.name)), caseVariantId);
        EXPECT_EQ(LookupFieldId(MixCase(known.name)), caseVariantId);
        // Whole-name matches only: neither a longer nor a shorter name.
        EXPECT_EQ(LookupFieldId(known.name + " "), kUnknownFieldId);
        // The name is passed with its length, so a trailing zero byte counts as one more character
        // and must spoil the match.
        EXPECT_EQ(LookupFieldId(known.name + std::string(1, '\0')), kUnknownFieldId);
        // Holds as long as no known name is another one plus a single character; adding such a
        // pair would make this line fail.
        EXPECT_EQ(LookupFieldId(known.name.substr(0, known.name.size() - 1)), kUnknownFieldId);
    }
}

TEST(FieldIdsTest, NamesOutsideTheTableAnswerUnknown) {
    // Some entries stop partway along a known name, such as "MIME_" and "ActionSetting". The
    // explicit length 5 keeps the zero byte and what follows it inside the string. The last
    // literal is split because the B of "Body" would otherwise be read as a further digit of the
    // hex escape.
    const std::vector<std::string> unknown = {
        "",
        "body",
        "Body ",
        " Body",
        "EmbeddedActionType",
        "___EmbeddedActionType",
        "ParentRelevance",
        "Parent  Relevance",
        "MIME_x-mendule-product",
        "MIME_",
        "MIME_x-mendule-cv",
        "MIME x-mendule-cve",
        "x-mendule-cve",
        "ActionSetting",
        std::string(100, 'A'),
        std::string("Bo\0dy", 5),
        "\xc2\xa0"
        "Body",
    };
    for (const std::string& name : unknown) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LookupFieldId(name), kUnknownFieldId);
    }
}
