/*
 * Runs the single-object queries against a test database holding action-site objects and one
 * external site, "Patches". The first test checks that ID, flag and site name together pick the
 * right row, the second that a failing query throws the expected type and leaves the output alone.
 * Both go through tables of stored functions, so that queries with different arguments share one
 * loop of checks.
 */
#include "propagation/actionsitequeries/action_site_object_queries.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "propagation/actionsitequeries/action_site_rows_test_support.h"
#include "serverdb/errors/odbc_exceptions.h"

namespace {

// The member database_ is initialised before the constructor body runs, so the connection is
// already open when the rows are inserted.
class ActionSiteObjectQueriesTest : public testing_support::ActionSiteTest {
protected:
    ActionSiteObjectQueriesTest() {
        AddObject({.id = 4, .contentType = 0, .name = "task", .isMendule = 1});
        // ID 6 exists without the Mendule flag and ID 4 with it, so asking for either with the
        // other flag has to find nothing.
        AddObject({.id = 6, .contentType = 5, .name = "property", .isMendule = 0});
        // Two versions of ID 9 are both named latest: the query cannot tell them apart.
        AddObject({.id = 9, .contentType = 5, .name = "twice"});
        AddObject({.id = 9, .contentType = 5, .name = "twice"});
        // Gives the external site the number 77, which the first test expects back as the object's
        // SiteID.
        Sql("INSERT INTO SITENAMEMAP (SiteID, Sitename) VALUES (77, 'Patches')");
        // Only the Mendule with ID 4 gets an entry here, and its latest version is 3.
        Sql("INSERT INTO VERSIONS (Sitename, ID, IsMendule, FirstVersion, LatestVersion) VALUES "
            "('Patches', 4, 1, decode('00000001', 'hex'), decode('00000003', 'hex'))");
        // Version 2, "old fix", must lose to version 3, "fix". The third row shares ID and version
        // with "fix" but has flag 0, for which VERSIONS has no entry, so a query for it returns
        // nothing.
        Sql("INSERT INTO EXTERNAL_OBJECT_DEFS (Sitename, ID, IsMendule, Version, ParentID, "
            "CreationTime, Username, ContentType, Name, Fields) VALUES "
            "('Patches', 4, 1, decode('00000002', 'hex'), 0, '2024-01-02 03:04:05', 'u', 0, "
            "'old fix', NULL),"
            "('Patches', 4, 1, decode('00000003', 'hex'), 0, '2024-01-02 03:04:05', 'u', 0, "
            "'fix', NULL),"
            "('Patches', 4, 0, decode('00000003', 'hex'), 0, '2024-01-02 03:04:05', 'u', 5, "
            "'not a Mendule', NULL)");
    }

    std::unique_ptr<ServerDatabase> database_ = Open();
};

TEST_F(ActionSiteObjectQueriesTest, ReadsOneObjectByIDAndFlag) {
    const struct {
        const char* what;
        std::function<void(DatabaseObject&)> query;
        std::int32_t siteID;
        const char* siteName;
        bool isMendule;
        const char* name;
    } cases[] = {
        {"action-site Mendule",
         [&](DatabaseObject& out) {
             QueryActionSiteObject(*database_, 4, MenduleObject::Yes, out);
         },
         testing_support::kActionSiteID, "ActionSite", true, "task"},
        {"action-site object",
         [&](DatabaseObject& out) { QueryActionSiteObject(*database_, 6, MenduleObject::No, out); },
         testing_support::kActionSiteID, "ActionSite", false, "property"},
        {"external Mendule",
         [&](DatabaseObject& out) {
             QueryExternalSiteObject(*database_, "Patches", 4, MenduleObject::Yes, out);
         },
         77, "Patches", true, "fix"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        DatabaseObject object;
        row.query(object);
        EXPECT_EQ(object.SiteID, row.siteID);
        EXPECT_EQ(object.Sitename, row.siteName);
        // The action-site and the external Mendule both have ID 4; the one object without the flag
        // has ID 6.
        EXPECT_EQ(object.ID, row.isMendule ? 4 : 6);
        EXPECT_EQ(object.IsMendule, row.isMendule);
        EXPECT_EQ(object.Name, row.name);
    }
}

// A failed query leaves the caller's object as it was.
TEST_F(ActionSiteObjectQueriesTest, FailuresLeaveTheObjectUnchanged) {
    const struct {
        const char* what;
        std::function<void(DatabaseObject&)> query;
        const std::type_info* thrown;
    } cases[] = {
        {"no action-site object",
         [&](DatabaseObject& out) { QueryActionSiteObject(*database_, 5, MenduleObject::No, out); },
         &typeid(NothingReturnedFromQuery)},
        {"action-site object with the other flag",
         [&](DatabaseObject& out) {
             QueryActionSiteObject(*database_, 6, MenduleObject::Yes, out);
         },
         &typeid(NothingReturnedFromQuery)},
        {"ID without a latest version in the action site",
         [&](DatabaseObject& out) {
             QueryActionSiteObject(*database_, 4, MenduleObject::Yes, out);
         },
         &typeid(NothingReturnedFromQuery)},
        {"two latest versions",
         [&](DatabaseObject& out) { QueryActionSiteObject(*database_, 9, MenduleObject::No, out); },
         &typeid(UnexpectedResultsException)},
        {"external object with the other flag",
         [&](DatabaseObject& out) {
             QueryExternalSiteObject(*database_, "Patches", 4, MenduleObject::No, out);
         },
         &typeid(NothingReturnedFromQuery)},
        {"unknown external site",
         [&](DatabaseObject& out) {
             QueryExternalSiteObject(*database_, "Other", 4, MenduleObject::Yes, out);
         },
         &typeid(NothingReturnedFromQuery)},
    };
    // The stored queries run in the loop below, so this change is in force for them all. It names
    // a latest version that no object row is expected to have, which makes ID 4 unreadable in the
    // action site. ID 4 of "Patches" keeps its version, so the external cases fail by flag or site
    // name alone.
    Sql("UPDATE VERSIONS SET LatestVersion = decode('00000005', 'hex') WHERE "
        "Sitename = 'ActionSite' AND ID = 4");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        DatabaseObject object;
        // A marker value: an assignment before the throw would overwrite it.
        object.Name = "untouched";
        const std::type_info* thrown = nullptr;
        try {
            row.query(object);
        } catch (const std::exception& error) {
            // Catching by reference keeps the dynamic type, so typeid gives the class really
            // thrown and not std::exception.
            thrown = &typeid(error);
        }
        // Comparing the type names as text makes a mismatch print both, and "nothing" stands for a
        // query that did not throw. The match is exact: a class derived from the expected one
        // fails.
        EXPECT_EQ(std::string(thrown == nullptr ? "nothing" : thrown->name()), row.thrown->name());
        EXPECT_EQ(object.Name, "untouched");
    }
}

}  // namespace
