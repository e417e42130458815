/*
 * Runs the provider against a test database and tells cached answers from fresh reads by counting
 * the logged SQL statements. Tests insert rows, ask the provider, and compare both the data and
 * the number of statements sent; where a result must be kept, a repeated call may also have to
 * return the same address. The failure cases damage the data, expect an exact exception type,
 * repair the data and read again through the same provider.
 */
#include "propagation/importprovider/database_content_import_data_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "crypto/masthead/masthead.h"
#include "crypto/signatures/signature_errors.h"
#include "crypto/startup/crypto_startup.h"
#include "model/targeting/targeting_fields.h"
#include "propagation/actionsitequeries/action_site_rows_test_support.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "testing/log_capture.h"

namespace {

using testing_support::ActionSiteRow;
using testing_support::kActionSiteID;

// A computer group needs this field to be converted; without it the read throws
// MissingTargetingInformation, which the failure cases use.
const ObjectField kTargeting = MakeObjectField("Parent Relevance", 1, "true");

std::string PropertyFields(std::string_view question) {
    return testing_support::FieldsText({MakeObjectField("Question", 0, question)});
}

std::string GroupFields() {
    // The type field marks the object as a computer group. Targeting alone is not enough, as
    // object 10 shows in the group test.
    return testing_support::FieldsText(
        {MakeObjectField("Mendule Type", 0, "ComputerGroup"), kTargeting});
}

std::set<std::int32_t> IDsOf(const RetrievedPropertyMap& properties) {
    std::set<std::int32_t> ids;
    for (const auto& [key, property] : properties) {
        // The site is checked here because the returned set keeps only the object IDs.
        EXPECT_EQ(key.SiteID, kActionSiteID);
        ids.insert(key.MenduleID);
    }
    return ids;
}

class DatabaseContentImportDataProviderTest : public testing_support::ActionSiteTest {
protected:
    // The body runs after the members below are constructed. That order works because constructing
    // the provider reads nothing, so crypto is initialised before its first read.
    DatabaseContentImportDataProviderTest() { InitializeCrypto(CryptoMode::Normal); }

    // How many statements so far began with the text.
    std::size_t Sent(std::string_view start) {
        // The count covers the whole log since the fixture was built, so a test that needs a
        // difference must take the count beforehand.
        const std::vector<std::string> lines = log_.Lines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.starts_with("database: " + std::string(start));
            }));
    }

    // The order of the members matters: the log is capturing before the database is opened, and
    // the provider comes last because it holds references to the context and the database, which
    // must outlive it.
    testing_support::LogCapture log_{{"database"}};
    std::unique_ptr<ServerDatabase> database_ = OpenDXQ();
    SecureDataContext context_{nullptr, nullptr, Masthead()};
    DatabaseContentImportDataProvider provider_{context_, *database_};
};

// The beginning of a statement sent once per full read of the action site in these tests, by
// property and computer group reads alike.
constexpr std::string_view kRangeQuery = "select P.ID, V.FirstVersion";

// Equal name sets are answered from the table read for them; another set reads
// again and replaces it. A row that cannot be read is left out without hiding
// the others.
TEST_F(DatabaseContentImportDataProviderTest, PropertyTableIsReadOncePerNameSet) {
    // Only 3 and 5 may appear: 6 has truncated XML, 7 shares its name with 3 but has a parent and
    // no question, and 8 is a computer group.
    AddObject({.id = 3, .contentType = 5, .name = "Alpha", .fields = PropertyFields("q3")});
    AddObject({.id = 5, .contentType = 5, .name = "Beta", .fields = PropertyFields("q5")});
    AddObject({.id = 6, .contentType = 5, .name = "Broken", .fields = "<Object"});
    AddObject({.id = 7, .contentType = 5, .parentID = 2, .name = "Alpha"});
    AddObject({.id = 8, .contentType = 0, .name = "Group", .fields = GroupFields()});
    // The query counts are running totals. Swapping "alpha" and "beta" gives an equal set and
    // stays at 3, while returning to the empty set costs a fourth query because only the latest
    // table is kept. The lower-case names also show that matching ignores case.
    const struct {
        ObjectNameSet names;
        std::set<std::int32_t> ids;
        std::size_t queries;
    } steps[] = {
        {{}, {3, 5}, 1},
        {{}, {3, 5}, 1},
        {{"alpha"}, {3}, 2},
        {{"alpha"}, {3}, 2},
        {{"alpha", "beta"}, {3, 5}, 3},
        {{"beta", "alpha"}, {3, 5}, 3},
        {{}, {3, 5}, 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.names.size());
        // The reference is used only within its step, since the next step may replace the table it
        // refers to.
        const RetrievedPropertyMap& properties = provider_.GetRetrievedProperties(step.names);
        EXPECT_EQ(IDsOf(properties), step.ids);
        EXPECT_EQ(Sent(kRangeQuery), step.queries);
    }
    // Same name set as the last step, so this is answered from the kept table.
    const RetrievedPropertyMap& all = provider_.GetRetrievedProperties({});
    EXPECT_EQ(all.at({kActionSiteID, 5}).GetQuestion(), "q5");
}

TEST_F(DatabaseContentImportDataProviderTest, ComputerGroupsAreReadOnce) {
    AddObject({.id = 8, .contentType = 0, .name = "Laptops", .fields = GroupFields()});
    // Having a parent does not keep a group out of the result.
    AddObject(
        {.id = 9, .contentType = 0, .parentID = 2, .name = "Desktops", .fields = GroupFields()});
    AddObject({.id = 10,
               .contentType = 0,
               .name = "Fixlet",
               .fields = testing_support::FieldsText({kTargeting})});
    AddObject({.id = 3, .contentType = 5, .name = "Property", .fields = PropertyFields("q")});

    const ParsedMenduleMap& groups = provider_.GetComputerGroups();
    // An equal address proves that the second call returned the kept map and not an equal copy.
    EXPECT_EQ(&provider_.GetComputerGroups(), &groups);
    EXPECT_EQ(Sent(kRangeQuery), 1u);
    // ASSERT stops the test here on a wrong count, before at() below could throw for a missing
    // group.
    ASSERT_EQ(groups.size(), 2u);
    for (const auto& [id, title] : {std::pair{8, "Laptops"}, {9, "Desktops"}}) {
        SCOPED_TRACE(title);
        const ParsedMendule& group = groups.at({kActionSiteID, id});
        EXPECT_EQ(group.Kind, MenduleKind::ComputerGroup);
        EXPECT_EQ(group.Title, title);
        EXPECT_EQ(group.MenduleID, id);
    }
}

// A read that fails keeps nothing: the next request reads again and sees the
// repaired data, instead of an empty or partly filled result.
TEST_F(DatabaseContentImportDataProviderTest, FailedReadsAreNotKept) {
    // fetch_sites fails while its table is away.
    const auto badSiteList = [&] {
        // The rows go in before the table is renamed, so they are back after the repair and two
        // entries can be expected.
        Sql("INSERT INTO FETCH_SITES_ROWS (SiteID, Name, EffectiveName, GatherURL) VALUES "
            "(5, 'five', 'Five', 'http://h/five'), (6, 'six', 'Six', 'http://h/six');"
            "ALTER TABLE FETCH_SITES_ROWS RENAME TO FETCH_SITES_ROWS_AWAY");
    };
    const auto repairSiteList = [&] {
        // The next case depends on this too, since its TRUNCATE names the table under its usual
        // name.
        Sql("ALTER TABLE FETCH_SITES_ROWS_AWAY RENAME TO FETCH_SITES_ROWS");
    };
    using Read = std::function<std::size_t(ContentImportDataProvider&)>;
    const struct {
        const char* what;
        std::function<void()> breakData;
        Read read;  // the number of entries read
        // The exact dynamic type, so a base or derived exception does not pass for it.
        const std::type_info* thrown;
        std::function<void()> repair;
        std::size_t entries;
        std::string_view statement;
    } cases[] = {
        {"properties of an empty action site", [] {},
         [](ContentImportDataProvider& provider) {
             // Nothing needs breaking in this case: the tables were just truncated, and an action
             // site without objects already makes the read throw.
             return provider.GetRetrievedProperties({}).size();
         },
         &typeid(NothingReturnedFromQuery),
         [&] {
             AddObject({.id = 3, .contentType = 5, .name = "P", .fields = PropertyFields("q")});
         },
         1, "{call get_LastUsedSequence"},
        {"a group without targeting",
         [&] {
             // A valid group stands beside the bad one, so that a partly filled result could exist
             // when the conversion fails. Keeping it would give one entry instead of the two
             // expected after the repair.
             AddObject({.id = 8, .contentType = 0, .name = "Good", .fields = GroupFields()});
             AddObject({.id = 9,
                        .contentType = 0,
                        .name = "Bad",
                        .fields = testing_support::FieldsText(
                            {MakeObjectField("Mendule Type", 0, "ComputerGroup")})});
         },
         [](ContentImportDataProvider& provider) { return provider.GetComputerGroups().size(); },
         &typeid(MissingTargetingInformation),
         [&] {
             // Gives object 9 the complete fields of object 8, which makes both of them
             // convertible.
             Sql("UPDATE LOCAL_OBJECT_DEFS SET Fields = (SELECT Fields FROM "
                 "LOCAL_OBJECT_DEFS "
                 "WHERE ID = 8) WHERE ID = 9");
         },
         2, kRangeQuery},
        {"a user whose signed data is no signed message",
         [&] {
             // The repair deletes this row, so the good read returns no users. That empty result
             // is complete and must be kept like any other, without another query.
             Sql("INSERT INTO USERINFO (UserID, MastheadUsername, Username, UserCreationTime, "
                 "LastLoginTime, SignedData) VALUES (1, 'op', 'Operator', '2024-01-02', "
                 "'2024-01-02', 'not signed')");
         },
         [](ContentImportDataProvider& provider) { return provider.GetUsers().size(); },
         &typeid(NotASignedMessage), [&] { Sql("DELETE FROM USERINFO"); }, 0, "select UserID"},
        {"a writer whose signed data is no signed message",
         [&] {
             // The repair removes only the writer row. The user stays, and the expected result is
             // an empty map.
             Sql("INSERT INTO USERINFO (UserID, MastheadUsername, Username, SignedData) VALUES "
                 "(1, 'op', 'Operator', '');"
                 "INSERT INTO CUSTOM_SITE_WRITERS (Sitename, UserID, SignedData) VALUES "
                 "('Mine', 1, 'not signed')");
         },
         [](ContentImportDataProvider& provider) { return provider.GetCustomSiteWriters().size(); },
         &typeid(NotASignedMessage), [&] { Sql("DELETE FROM CUSTOM_SITE_WRITERS"); }, 0,
         "select  CSW.Sitename"},
        {"a site list that cannot be read", badSiteList,
         [](ContentImportDataProvider& provider) { return provider.GetSubscribedSites().size(); },
         &typeid(ODBCException), repairSiteList, 2, "{call fetch_sites"},
        {"the directory of a site list that cannot be read", badSiteList,
         [](ContentImportDataProvider& provider) {
             // Counting the site fetch shows that a directory request fails and recovers through
             // the subscribed sites.
             return provider.GetSiteDirectory().urls.size();
         },
         &typeid(ODBCException), repairSiteList, 2, "{call fetch_sites"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Clears what earlier cases left behind, so the entry counts depend on the current row
        // alone.
        Sql("TRUNCATE LOCAL_OBJECT_DEFS, VERSIONS, FETCH_SITES_ROWS, USERINFO, "
            "CUSTOM_SITE_WRITERS");
        row.breakData();
        // A new provider for each case, since one that had already kept a result would not notice
        // the damage.
        DatabaseContentImportDataProvider provider(context_, *database_);
        // Several cases count the same statement and the log keeps growing, so only the difference
        // is meaningful.
        const std::size_t before = Sent(row.statement);
        try {
            (void)row.read(provider);
            ADD_FAILURE() << "read despite the damage";
        } catch (const std::exception& error) {
            // typeid on the reference yields the type actually thrown, not std::exception.
            EXPECT_EQ(std::string(typeid(error).name()), row.thrown->name()) << error.what();
        }
        row.repair();
        EXPECT_EQ(row.read(provider), row.entries);
        EXPECT_EQ(row.read(provider), row.entries);
        // Three reads but two statements: the failed one and the first after the repair. The third
        // read is answered from the kept result.
        EXPECT_EQ(Sent(row.statement), before + 2);
    }
}

// The directory asks for the subscribed sites through the provider, which keeps
// them.
TEST_F(DatabaseContentImportDataProviderTest, DirectoryAndSitesShareOneFetch) {
    // The second site has the ID 0. It counts among the subscribed sites but must be absent from
    // the directory.
    Sql("INSERT INTO FETCH_SITES_ROWS (SiteID, Column2, Name, EffectiveName, "
        "GatherURL) VALUES "
        "(5, 50, 'five', 'Five', 'http://h/five'), (0, 0, 'Mine', 'Mine', "
        "'http://h/x')");
    // The directory is requested first, so its fill triggers the fetch and the later site request
    // has to reuse it.
    const SiteDirectory& directory = provider_.GetSiteDirectory();
    const SiteMap& sites = provider_.GetSubscribedSites();
    EXPECT_EQ(&provider_.GetSiteDirectory(), &directory);
    EXPECT_EQ(Sent("{call fetch_sites"), 1u);
    EXPECT_EQ(sites.size(), 2u);
    EXPECT_EQ(directory.urls, std::vector<std::string>{"http://h/five"});
    // Column2 is the key and the site ID the value: 50 leads to 5.
    EXPECT_EQ(directory.siteIdsByNumber, (std::map<std::int32_t, std::int32_t>{{50, 5}}));
}

TEST_F(DatabaseContentImportDataProviderTest, PrefixedAdminFieldsAreReadOnce) {
    // Once its prefix is removed, "Z:Color" has the same name as the plain "Color" field, so
    // "blue" shows that the plain field was not taken. The lower-case "z:" does not count as the
    // prefix.
    Sql("INSERT INTO ADMINFIELDS (FieldName, FieldContents) VALUES ('Z:Color', "
        "'blue'), "
        "('Color', 'red'), ('z:lower', 'not prefixed')");
    const AdminFieldMap& fields = provider_.GetPrefixedAdminFields();
    EXPECT_EQ(&provider_.GetPrefixedAdminFields(), &fields);
    EXPECT_EQ(fields, (AdminFieldMap{{"Color", "blue"}}));
    EXPECT_EQ(Sent("select FieldName"), 1u);
}

// Single objects are read on every request.
TEST_F(DatabaseContentImportDataProviderTest, ObjectsAreReadOnEveryRequest) {
    AddObject({.id = 4, .contentType = 0, .name = "task", .isMendule = 1});
    // The external row carries no site ID of its own; 77 comes from the name map. Its version
    // equals the LatestVersion entry, which makes it the latest one.
    Sql("INSERT INTO SITENAMEMAP (SiteID, Sitename) VALUES (77, 'Patches');"
        "INSERT INTO VERSIONS (Sitename, ID, IsMendule, LatestVersion) VALUES "
        "('Patches', 2, 0, decode('00000003', 'hex'));"
        "INSERT INTO EXTERNAL_OBJECT_DEFS (Sitename, ID, IsMendule, Version, "
        "ParentID, "
        "CreationTime, Username, ContentType, Name) VALUES ('Patches', 2, 0, "
        "decode('00000003', 'hex'), 0, '2024-01-02 03:04:05', 'u', 5, 'fix')");
    // One object receives all the reads, so each successful call must overwrite what the previous
    // one left.
    DatabaseObject object;
    for (int round = 0; round < 2; ++round) {
        provider_.GetActionSiteObject(4, MenduleObject::Yes, object);
        EXPECT_EQ(object.Name, "task");
        provider_.GetExternalSiteObject("Patches", 2, MenduleObject::No, object);
        EXPECT_EQ(object.Name, "fix");
        EXPECT_EQ(object.SiteID, 77);
    }
    // Two rounds of two calls, one statement each; both kinds of lookup begin with the same text.
    EXPECT_EQ(Sent("select S.SiteID"), 4u);
    // Object 4 exists only as a mendule, so the same ID with the other flag finds nothing.
    EXPECT_THROW(provider_.GetActionSiteObject(4, MenduleObject::No, object),
                 NothingReturnedFromQuery);
    // The failed read left the object as the last external read had filled it.
    EXPECT_EQ(object.Name, "fix");
}

}  // namespace
