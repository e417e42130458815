/*
 * Tests targeting by selected computers against real database content. The fixture inserts a
 * property and a computer group into the action site, and the test opens a context on a second
 * connection, builds clauses that refer to both and compares the generated relevance. It also
 * covers an empty clause set and a property that does not exist.
 */
#include "propagation/subscription/subscription_targeting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/xml/validating_xml_parser.h"
#include "model/content/field_definition_xml.h"
#include "propagation/propagationrun/propagation_run_test_support.h"
#include "propagation/propertyrelevance/targeting_relevance.h"

namespace {

// Must match the SiteID inserted by the fixture's constructor, since the clauses find their
// property under this site.
constexpr std::int32_t kActionSiteID = 31;

// A run whose action site holds the property "OS" (object 41) and the manual computer
// group "Servers" (object 12).
class SelectedComputersTargetingTest : public propagation_run_test_support::PropagationRunTest {
protected:
    SelectedComputersTargetingTest() {
        InitializeCrypto(CryptoMode::Normal);
        Sql("INSERT INTO SITENAMEMAP (SiteID, Sitename) VALUES (31, 'ActionSite')");
        // The property's question, "name of operating system", is the text that the expected
        // relevance wraps in its comparison.
        AddActionSiteObject(41, kPropertyContentType, "OS",
                            {MakeObjectField("Question", 0, "name of operating system")});
        AddActionSiteObject(12, 0, "Servers",
                            {MakeObjectField("Mendule Type", 0, "ComputerGroup"),
                             MakeObjectField("Relevance", 0, "true")});
    }

    // The object's only version, written by change sequence 1.
    void AddActionSiteObject(std::int32_t id, std::int32_t contentType, const std::string& name,
                             const std::vector<ObjectField>& fields) {
        // An object needs a row in both tables, with the same version in each. The name goes
        // between plain single quotes and so must contain none; the XML of the fields is
        // dollar-quoted and may contain them.
        const std::string key = std::to_string(id);
        Sql("INSERT INTO LOCAL_OBJECT_DEFS (ID, CreationTime, Name, IsMendule, Version, "
            "Sequence, ParentID, Username, ContentType, Fields) VALUES (" +
            key + ", '2024-05-06 07:08:09', '" + name +
            "', 0, decode('00000001', 'hex'), 1, 0, "
            "'author', " +
            std::to_string(contentType) + ", convert_to($f$" + WriteFieldsXML(fields) +
            "$f$, 'UTF8'))");
        Sql("INSERT INTO VERSIONS (Sitename, ID, IsMendule, FirstVersion, LatestVersion) VALUES "
            "('ActionSite', " +
            key + ", 0, decode('00000001', 'hex'), decode('00000001', 'hex'))");
    }

    // Relation 2 is the one that comes out as "=" in the expected relevance. The value is moved
    // in, as the parameter is already a copy.
    static TargetingClause Clause(std::int32_t kind, std::int32_t objectID, std::string value) {
        TargetingClause clause;
        clause.Kind = kind;
        clause.PropertyKey = {kActionSiteID, objectID};
        clause.Relation = 2;
        clause.Value = std::move(value);
        return clause;
    }

    // The range query over the action site's content is written for DXQ.
    static std::unique_ptr<ServerDatabase> OpenDXQ() {
        ServerDatabaseSettings settings;
        settings.dataSourceName = testing_support::kDXQDataSource;
        settings.isDXQ = 1;
        return OpenServerDatabase(settings);
    }

    XMLPlatformSession session_;
    PropagationSet sites_;
    // This initialiser runs before the constructor's body, so the connection is open before the
    // rows are inserted; the test relies on it seeing them.
    std::unique_ptr<ServerDatabase> dxq_ = OpenDXQ();
};

TEST_F(SelectedComputersTargetingTest, ClausesAreEvaluatedAgainstTheActionSitesContent) {
    const PropagationContext context(*dxq_, sites_, keyFile_, AdminFieldStates::NotDeleted);
    // The first clause finds property 41 by its ID, and its comparison ignores case by lowering
    // both sides. The second has object ID 0 and finds the group by name: "servers" matches
    // "Servers", and the setting name takes the stored spelling.
    const SubscriptionTargeting targeting{
        .kind = 3, .clauses = {1, {Clause(0, 41, "Linux"), Clause(-5, 0, "servers")}}};
    EXPECT_EQ(MakeTargetingRelevance(context, targeting).view(),
              "(version of client >= \"6.0.0.0\") AND ((exists true whose (if true then (exists "
              "(name of operating system) whose (it as string as lowercase = \"Linux\" as "
              "lowercase)) else false)) AND (exists true whose (if true then (exists setting "
              "\"__Group_0_Servers\" whose (value of it is \"True\") of client) else false)))");
    // Shows that generating worked on a copy and wrote nothing into the caller's clause.
    EXPECT_EQ(targeting.clauses.Clauses[0].Relevance, "");

    // An empty selection means no computer, not every computer, and the result is a bare "false"
    // without the client version test.
    const SubscriptionTargeting none{.kind = 3, .clauses = {}};
    EXPECT_EQ(MakeTargetingRelevance(context, none).view(), "false");

    // Only property 41 exists, so the reference to 42 must throw; dropping the clause silently
    // would change who is targeted.
    const SubscriptionTargeting unknown{.kind = 3, .clauses = {1, {Clause(0, 42, "Linux")}}};
    EXPECT_THROW(static_cast<void>(MakeTargetingRelevance(context, unknown)),
                 NoSuchRetrievedPropertyID);
}

}  // namespace
