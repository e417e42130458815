/*
 * Generates relevance from small clause sets and compares the text, the flags and the rewritten
 * clauses. The fixture holds the tables that the cases share, three properties and one computer
 * group, and Generate passes them on with one site and encoding. Wrapped builds the expected text
 * of one clause, and several cases are rows of a table run in a loop. The last case checks which
 * exception each unusable clause raises.
 */
#include "propagation/propertyrelevance/targeting_relevance.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "data/xml/validating_xml_parser.h"
#include "foundation/base/debuggable_exception.h"
#include "propagation/propertyrelevance/computer_group_records_test_support.h"

namespace {

using propertyrelevance_test::GroupForm;
using propertyrelevance_test::GroupSpec;
using propertyrelevance_test::IssuedIn;
using propertyrelevance_test::MakeGroup;

const IANANamedTextEncoding kTargetingLatin1("ISO-8859-1");

// The client's wrapping of one clause, so that an error in it counts as false.
std::string Wrapped(const std::string& relevance) {
    return "exists true whose (if true then (" + relevance + ") else false)";
}

// Fills the members directly and leaves FromObject false, so no content object is needed; the site
// ID is fixed at 3.
RetrievedProperty Property(std::int32_t id, std::string_view name, std::string_view question,
                           PropertyReservation reservation) {
    RetrievedProperty property;
    property.Key = {3, id};
    property.Name = name;
    property.Question = question;
    property.Reservation = reservation;
    return property;
}

// Kind 0 is none of the named kinds, so the clause is handled as a property clause and its
// relation is the match type.
TargetingClause PropertyClause(RetrievedPropertyKey key, std::int32_t match,
                               std::string_view value) {
    TargetingClause clause;
    clause.Kind = 0;
    clause.PropertyKey = key;
    clause.Relation = match;
    clause.Value = value;
    return clause;
}

// Makes clauses of the non-property kinds; the property key stays at its default, since those
// kinds do not look it up.
TargetingClause OtherClause(std::int32_t kind, std::int32_t relation, std::string_view value,
                            std::string_view relevance) {
    TargetingClause clause;
    clause.Kind = kind;
    clause.Relation = relation;
    clause.Value = value;
    clause.Relevance = relevance;
    return clause;
}

class TargetingRelevanceTest : public ::testing::Test {
protected:
    TargetingRelevanceTest() {
        InitializeCrypto(CryptoMode::Normal);
        // Two properties share the name "Subscribed Sites", one reserved and one custom, so a test
        // can tell whether the built-in question is chosen by name alone.
        for (const RetrievedProperty& property : {
                 Property(41, "OS", "name of operating system", PropertyReservation::Custom),
                 Property(42, "Subscribed Sites", "own question", PropertyReservation::Reserved),
                 Property(43, "Subscribed Sites", "custom question", PropertyReservation::Custom),
             }) {
            properties_.emplace(property.GetKey(), property);
        }
        // The only group in the table; a clause naming another, such as "Laptops", cannot be
        // resolved.
        const ParsedMendule servers =
            MakeGroup({12, "Servers", GroupForm::Manual, IssuedIn::MasterSite, ""});
        groups_.emplace(KeyOf(servers), servers);
    }

    // Takes the set by non-const reference, since generation rewrites clauses and some cases look
    // at them afterwards.
    TargetingRelevance Generate(TargetingClauseSet& clauses, ClientVersionRequirement version) {
        return GenerateTargetingRelevance(groups_, properties_, operators_, PropagationSite(),
                                          clauses, version, kTargetingLatin1);
    }

    // Declared first, so the session is set up before the constructor body makes the group and
    // outlives the tables below.
    XMLPlatformSession session_;
    ParsedMenduleMap groups_;
    RetrievedPropertyMap properties_;
    MastheadOperatorList operators_;
};

TEST_F(TargetingRelevanceTest, OnePropertyClauseForVersion6Clients) {
    // Combination 1 with a single part: no AND between clauses appears, only the one that joins
    // the version condition.
    TargetingClauseSet clauses{1, {PropertyClause({3, 41}, 0, "Win")}};
    const TargetingRelevance result = Generate(clauses, ClientVersionRequirement::Version6OrLater);
    EXPECT_EQ(result.Relevance,
              "(version of client >= \"6.0.0.0\") AND (exists true whose (if true then "
              "(exists (name of operating system) whose (it as string as lowercase contains "
              "\"Win\" as lowercase)) else false))");
    EXPECT_FALSE(result.Empty);
    EXPECT_FALSE(result.Marker8 || result.Marker9);
    // The clause got the search relevance without the wrapping that appears in the result.
    EXPECT_EQ(clauses.Clauses[0].Relevance,
              "exists (name of operating system) whose (it as string as lowercase contains "
              "\"Win\" as lowercase)");
}

TEST_F(TargetingRelevanceTest, ClausesCombineInOrder) {
    const std::string os =
        "exists (name of operating system) whose (it as string as lowercase = "
        "\"linux\" as lowercase)";
    // The rows name the group "servers", "SERVERS" and "Servers" and expect the same setting each
    // time, so the lookup ignores case while the setting keeps the group's own spelling.
    const std::string servers =
        Wrapped("exists setting \"__Group_0_Servers\" whose (value of it is \"True\") of client");
    const std::string sitesQuestion =
        "names of sites whose (name of it does not start with \"opsite\")";
    // Combinations 0 and 7 both join with OR, because only 1 means AND. In the second row the
    // ignored clause between "x" and "y" leaves no gap: two parts, one OR. Relations 5 and 7 each
    // negate their own kind only, which the fourth row shows by swapping them.
    const struct {
        const char* name;
        std::int32_t combination;
        std::vector<TargetingClause> clauses;
        ClientVersionRequirement version;
        std::string expected;
    } rows[] = {
        {"all of them, older clients let through",
         1,
         {PropertyClause({3, 41}, 2, "linux"), OtherClause(-5, 0, "servers", "")},
         ClientVersionRequirement::AnyVersion,
         "(version of client < \"6.0.0.0\") OR ((" + Wrapped(os) + ") AND (" + servers + "))"},
        {"any of them",
         0,
         {OtherClause(-4, 0, "", "x"), OtherClause(-6, 0, "", ""), OtherClause(-4, 0, "", "y")},
         ClientVersionRequirement::Version6OrLater,
         "(version of client >= \"6.0.0.0\") AND ((" + Wrapped("x") + ") OR (" + Wrapped("y") +
             "))"},
        {"negated relevance and group",
         7,
         {OtherClause(-4, 5, "", "x"), OtherClause(-5, 7, "SERVERS", "")},
         ClientVersionRequirement::Version6OrLater,
         "(version of client >= \"6.0.0.0\") AND ((not (" + Wrapped("x") + ")) OR (not (" +
             servers + ")))"},
        {"relation 7 does not negate a relevance clause, nor 5 a group",
         1,
         {OtherClause(-4, 7, "", "x"), OtherClause(-5, 5, "Servers", "")},
         ClientVersionRequirement::Version6OrLater,
         "(version of client >= \"6.0.0.0\") AND ((" + Wrapped("x") + ") AND (" + servers + "))"},
        {"a reserved Subscribed Sites property asks for the sites' names",
         1,
         {PropertyClause({3, 42}, 1, "opsite")},
         ClientVersionRequirement::Version6OrLater,
         "(version of client >= \"6.0.0.0\") AND (" +
             Wrapped("not exists (" + sitesQuestion +
                     ") whose (it as string as lowercase contains \"opsite\" as lowercase)") +
             ")"},
        {"a custom property of that name keeps its question",
         1,
         {PropertyClause({3, 43}, 3, "a")},
         ClientVersionRequirement::Version6OrLater,
         "(version of client >= \"6.0.0.0\") AND (" +
             Wrapped("not exists (custom question) whose (it as string as lowercase = \"a\" as "
                     "lowercase)") +
             ")"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Copied from the row, because the rows are const and generation may change the clauses.
        TargetingClauseSet clauses{row.combination, row.clauses};
        const TargetingRelevance result = Generate(clauses, row.version);
        EXPECT_EQ(result.Relevance, row.expected);
        EXPECT_FALSE(result.Empty);
    }
}

TEST_F(TargetingRelevanceTest, IgnoredAndMarkerClausesAddNoRelevance) {
    // Kinds are given as numbers: -6 is ignored, -8 and -9 are the markers. A marker clears Empty
    // even beside ignored clauses, though the relevance stays "false".
    const struct {
        const char* name;
        std::vector<std::int32_t> kinds;
        bool empty;
        bool marker8;
        bool marker9;
    } rows[] = {
        {"no clauses", {}, true, false, false},
        {"ignored only", {-6, -6}, true, false, false},
        {"marker 8", {-6, -8}, false, true, false},
        {"marker 9", {-9}, false, false, true},
        {"both markers", {-9, -6, -8}, false, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TargetingClauseSet clauses;
        for (const std::int32_t kind : row.kinds)
            clauses.Clauses.push_back(OtherClause(kind, 0, "", ""));
        const TargetingRelevance result =
            Generate(clauses, ClientVersionRequirement::Version6OrLater);
        // No version condition appears, although version 6 is asked for, since there are no parts
        // to combine.
        EXPECT_EQ(result.Relevance, "false");
        EXPECT_EQ(result.Empty, row.empty);
        EXPECT_EQ(result.Marker8, row.marker8);
        EXPECT_EQ(result.Marker9, row.marker9);
    }
}

TEST_F(TargetingRelevanceTest, AnAlternativeClauseTakesOverItsAlternativeForm) {
    TargetingClause clause = OtherClause(-7, 0, "", "x");
    clause.AlternativeKind = -4;
    // No property in the table has the key (3, 99), yet no exception is expected: the key is
    // copied into the clause but not looked up.
    clause.AlternativeKey = {3, 99};
    clause.AlternativeRelation = 5;
    TargetingClauseSet clauses{1, {clause}};
    const TargetingRelevance result = Generate(clauses, ClientVersionRequirement::AnyVersion);
    EXPECT_EQ(result.Relevance,
              "(version of client < \"6.0.0.0\") OR (not (" + Wrapped("x") + "))");
    EXPECT_EQ(clauses.Clauses[0].Kind, -4);
    EXPECT_EQ(clauses.Clauses[0].PropertyKey, (RetrievedPropertyKey{3, 99}));
    EXPECT_EQ(clauses.Clauses[0].Relation, 5);
}

TEST_F(TargetingRelevanceTest, ClausesThatCannotBeMadeAreRefused) {
    // Returns a checker bound to one message. It reports a failure when nothing is thrown, and an
    // exception of another type passes through it.
    const auto unable = [](const char* message) {
        return [message](const std::function<void()>& run) {
            try {
                run();
                ADD_FAILURE() << "no exception";
            } catch (const UnableToGenerateRelevance& error) {
                EXPECT_EQ(error.GetMessageText(), message);
            }
        };
    };
    // Each row carries its own check, since the kinds of failure differ; the row with site 4 shows
    // that ID 41 alone does not identify a property.
    const struct {
        const char* name;
        TargetingClause clause;
        std::function<void(const std::function<void()>&)> expectFailure;
    } rows[] = {
        {"blank relevance", OtherClause(-4, 0, "", ""),
         unable("Cannot add blank relevance clause.")},
        {"unknown group", OtherClause(-5, 0, "Laptops", ""), unable("No such group name: Laptops")},
        {"unknown property", PropertyClause({3, 44}, 0, "v"),
         [](const auto& run) { EXPECT_THROW(run(), NoSuchRetrievedPropertyID); }},
        {"property of that ID in another site", PropertyClause({4, 41}, 0, "v"),
         [](const auto& run) { EXPECT_THROW(run(), NoSuchRetrievedPropertyID); }},
        {"bad match type", PropertyClause({3, 41}, 4, "v"),
         [](const auto& run) { EXPECT_THROW(run(), RequirementFailure); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A usable clause comes first, so the row's failure is met after one part has already been
        // made.
        TargetingClauseSet clauses{1, {OtherClause(-4, 0, "", "x"), row.clause}};
        row.expectFailure([&] {
            static_cast<void>(Generate(clauses, ClientVersionRequirement::Version6OrLater));
        });
    }
}

}  // namespace
