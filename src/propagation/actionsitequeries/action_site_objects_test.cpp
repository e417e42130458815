/*
 * Tests the range read end to end against a test database: the text sent to each back end, the
 * sequence bounds, the choice of versions and content types, the restriction by name, and the
 * handling of rows that fail. A recording receiver turns its calls into texts, so one comparison
 * covers the rows delivered and the place of Start and Finish around them. The query promises no
 * row order, so tests that expect several rows sort the texts between the first and the last
 * before comparing.
 */
#include "propagation/actionsitequeries/action_site_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "propagation/actionsitequeries/action_site_rows_test_support.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "testing/log_capture.h"

namespace {

using testing_support::ActionSiteRow;

// Records the calls it receives as texts: "start", "{id} {M|-} {name}" and "finish".
// Refuses (throws for) the row whose name it is given.
class RecordingObjects : public RowReceiver<DatabaseObject> {
public:
    void Start() override { calls.push_back("start"); }
    void ReceiveRow(const DatabaseObject& object) override {
        // Throws before anything is recorded, so a refused row leaves no trace in either list.
        if (object.Name == refusedName) throw std::runtime_error("refused by the receiver");
        calls.push_back(std::to_string(object.ID) + (object.IsMendule ? " M " : " - ") +
                        object.Name);
        // Keeps whole copies for tests that look at more than ID, flag and name.
        objects.push_back(object);
    }
    void Finish() override { calls.push_back("finish"); }

    // The default matches no object name used in these tests, so nothing is refused unless a test
    // sets it.
    std::string refusedName = "(none)";
    std::vector<std::string> calls;
    std::vector<DatabaseObject> objects;
};

// The message of the field-definition reader's failure for the text.
std::string ParseFailure(std::string_view fields) {
    // Asking the reader itself for the message keeps the test independent of its wording. A text
    // that parses gives "(parsed)", which then shows up as a mismatch.
    try {
        (void)ReadFieldsXML(fields);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(parsed)";
}

class ActionSiteObjectsTest : public testing_support::ActionSiteTest {
protected:
    // For tests in which no row may fail: a skipped row fails the test here, not just through a
    // missing call.
    std::vector<std::string> Read(std::uint64_t from, std::uint64_t to,
                                  const ObjectNameSet& names = {}) {
        RecordingObjects receiver;
        ActionSiteErrorList errors;
        ReadActionSiteObjects(*database_, from, to, receiver, errors, names);
        EXPECT_TRUE(errors.empty());
        return receiver.calls;
    }

    std::unique_ptr<ServerDatabase> database_ = OpenDXQ();
};

// The statement texts as the server's back ends expect them: tabs between the clauses, and
// on SQL Server nested-loop joins, which PostgreSQL cannot parse.
TEST_F(ActionSiteObjectsTest, SendsTheBackEndsQueryWithItsNameClause) {
    const std::string dxq =
        "select P.ID, V.FirstVersion, V.LatestVersion, P.ParentID,\t\tP.CreationTime, "
        "P.Username, P.ContentType, P.Name, P.Fields\t\tfrom LOCAL_OBJECT_DEFS D\t\tinner join "
        "VERSIONS V\t\ton V.Sitename = 'ActionSite'\t\tand D.ID       = V.ID\t\tand D.Version  "
        "= V.LatestVersion\t\tand D.Sequence BETWEEN ? and ?\t\tinner join LOCAL_OBJECT_DEFS "
        "P\t\ton P.ID      = D.ID\t\tand P.Version = D.Version\t\tand P.ContentType IN ( 0, 2, "
        "5, 6 )\t\tand ( D.ParentID != 1 or P.ContentType = 6 )";
    const std::string sqlServer =
        "select P.ID, V.FirstVersion, V.LatestVersion, P.ParentID,\t\tP.CreationTime, "
        "P.Username, P.ContentType, P.Name, P.Fields\t\tfrom LOCAL_OBJECT_DEFS D\t\tinner loop "
        "join VERSIONS V\t\ton V.Sitename = 'ActionSite'\t\tand D.ID       = V.ID\t\tand "
        "D.Version  = V.LatestVersion\t\tand D.Sequence BETWEEN ? and ?\t\tinner loop join "
        "LOCAL_OBJECT_DEFS P\t\ton P.ID      = D.ID\t\tand P.Version = D.Version\t\tand "
        "P.ContentType IN ( 0, 2, 5, 6 )\t\tand ( D.ParentID != 1 or P.ContentType = 6 )";
    const std::string twoNames = " AND lower( D.Name ) IN ( lower( ? ), lower( ? ) ); ";
    const std::string oneName = " AND lower( D.Name ) IN ( lower( ? ) ); ";
    // Both texts are sent to the test database. The DXQ one runs there; the SQL Server one cannot
    // be parsed, so that case can check only what was sent.
    enum class BackEnd { DXQ, SQLServer };
    const struct {
        BackEnd backEnd;
        ObjectNameSet names;
        std::string sent;
    } cases[] = {
        {BackEnd::DXQ, {}, dxq},
        {BackEnd::DXQ, {"a"}, dxq + oneName},
        {BackEnd::DXQ, {"b", "a"}, dxq + twoNames},
        {BackEnd::SQLServer, {}, sqlServer},
        {BackEnd::SQLServer, {"a", "b"}, sqlServer + twoNames},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sent);
        const auto database = row.backEnd == BackEnd::DXQ ? OpenDXQ() : Open();
        // Created after the connection is opened and before the read, so that it is in place when
        // the statement is sent.
        testing_support::LogCapture log({"database"});
        RecordingObjects receiver;
        ActionSiteErrorList errors;
        // Wrapped in a function because one branch runs it plainly and the other expects it to
        // throw.
        const auto read = [&] {
            ReadActionSiteObjects(*database, 0, 10, receiver, errors, row.names);
        };
        if (row.backEnd == BackEnd::DXQ) {
            read();
            // There are no objects, so the receiver gets the two framing calls and nothing between
            // them.
            EXPECT_EQ(receiver.calls, (std::vector<std::string>{"start", "finish"}));
        } else {
            EXPECT_THROW(read(), ODBCException);
            // The failure comes from executing the statement, which is before Start.
            EXPECT_TRUE(receiver.calls.empty());
        }
        const std::vector<std::string> lines = log.Lines();
        // The log line holds the full text even when the statement failed, so this check serves
        // both back ends.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "database: " + row.sent), lines.end());
    }
}

// From-sequence 0 includes sequence 0; any other from-sequence is exclusive.
TEST_F(ActionSiteObjectsTest, SequenceRangeBounds) {
    // The ID is 100 plus the sequence, so the expected texts show which sequences were read.
    // Sequence 10 lies beyond the upper bound in each case.
    for (const std::int64_t sequence : {0, 5, 6, 9, 10}) {
        AddObject({.id = static_cast<std::int32_t>(100 + sequence),
                   .contentType = 5,
                   .name = "at " + std::to_string(sequence),
                   .sequence = sequence});
    }
    // From 5 the lower bound becomes 6, which drops "at 5" and keeps "at 6". From 9 to 9 asks for
    // 10 to 9, an empty range that is not an error.
    const struct {
        std::uint64_t from, to;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 9, {"start", "100 - at 0", "105 - at 5", "106 - at 6", "109 - at 9", "finish"}},
        {5, 9, {"start", "106 - at 6", "109 - at 9", "finish"}},
        {9, 9, {"start", "finish"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.from) + ".." + std::to_string(row.to));
        std::vector<std::string> calls = Read(row.from, row.to);
        // Start and finish stay out of the sort, so their places are still tested. With no rows
        // between them the sorted range is empty.
        std::sort(calls.begin() + 1, calls.end() - 1);
        EXPECT_EQ(calls, row.calls);
    }
}

TEST_F(ActionSiteObjectsTest, DeliversLatestVersionsOfTheQueriedContentTypes) {
    const std::string fields = testing_support::FieldsText(
        {MakeObjectField("Question", 0, "names of sites"), MakeObjectField("Body", 1, "x")});
    // Each group of eight hex digits is one 32-bit element of the version, so the first version
    // reads as 7, 8 and the latest as -1, 9, because ffffffff is -1 when signed.
    AddObject({.id = 1,
               .contentType = 0,
               .name = "task",
               .fields = fields,
               .firstVersionHex = "0000000700000008",
               .latestVersionHex = "ffffffff00000009"});
    // Content type 0 like the task, but with ID 0, so it is expected as "0 - root" without the M.
    AddObject({.id = 0, .contentType = 0, .name = "root"});
    AddObject({.id = 2, .contentType = 2, .name = "type 2"});
    AddObject({.id = 3, .contentType = 5, .name = "property"});
    // Children of object 1 are left out unless they are of type 6, so this one arrives and the
    // property under 1 does not.
    AddObject({.id = 4, .contentType = 6, .parentID = 1, .name = "type 6 under 1"});
    AddObject({.id = 5, .contentType = 5, .parentID = 1, .name = "property under 1"});
    // Types 1 and 3 are not among the queried ones, so neither this object nor the next is
    // delivered.
    AddObject({.id = 6, .contentType = 1, .name = "type 1"});
    AddObject({.id = 7, .contentType = 3, .name = "type 3"});
    // The rule about children is for parent 1 alone; a property under object 2 arrives.
    AddObject({.id = 8, .contentType = 5, .parentID = 2, .name = "property under 2"});
    // An older version of object 3, which VERSIONS does not name as its latest.
    Sql("INSERT INTO LOCAL_OBJECT_DEFS (ID, Name, Version, Sequence, ParentID, ContentType) "
        "VALUES (3, 'old property', decode('00000001', 'hex'), 1, 0, 5)");

    RecordingObjects receiver;
    ActionSiteErrorList errors;
    ReadAllActionSiteObjects(*database_, receiver, {});
    std::vector<std::string> calls = receiver.calls;
    std::sort(calls.begin() + 1, calls.end() - 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "0 - root", "1 M task", "2 - type 2",
                                               "3 - property", "4 - type 6 under 1",
                                               "8 - property under 2", "finish"}));

    // Searched for by ID, since its place in the list depends on the order in which the database
    // returns rows.
    const auto task = std::find_if(receiver.objects.begin(), receiver.objects.end(),
                                   [](const DatabaseObject& object) { return object.ID == 1; });
    // An assertion that ends the test, because the iterator is dereferenced below.
    ASSERT_NE(task, receiver.objects.end());
    EXPECT_EQ(task->SiteID, testing_support::kActionSiteID);
    EXPECT_EQ(task->Sitename, "ActionSite");
    EXPECT_EQ(task->Username, "author");
    // The time is in microseconds: the digits after the separator are the fraction of the second,
    // here zero.
    EXPECT_EQ(task->CreationTime, 1714979289'000000);
    EXPECT_EQ(task->FindField("Question", 0), "names of sites");
    EXPECT_EQ(task->FindField("Body", 1), "x");
    // Value-initialised, so elements beyond the two set here are expected to be zero.
    DatabaseObject::VersionVector first{};
    first[0] = 7;
    first[1] = 8;
    DatabaseObject::VersionVector latest{};
    latest[0] = -1;
    latest[1] = 9;
    EXPECT_EQ(task->FirstVersion, first);
    EXPECT_EQ(task->LatestVersion, latest);
}

TEST_F(ActionSiteObjectsTest, NamesRestrictTheQueryIgnoringCase) {
    for (const auto& [id, name] : {std::pair{1, "Alpha"}, {2, "beta"}, {3, "gamma"}}) {
        AddObject({.id = id, .contentType = 5, .name = name});
    }
    // The spellings differ in case from the stored ones in both directions: "alpha" finds "Alpha"
    // and "GAMMA" finds "gamma". A name that matches nothing gives an empty result, not an error.
    const struct {
        ObjectNameSet names;
        std::vector<std::string> calls;
    } cases[] = {
        {{}, {"start", "1 - Alpha", "2 - beta", "3 - gamma", "finish"}},
        {{"alpha", "GAMMA"}, {"start", "1 - Alpha", "3 - gamma", "finish"}},
        {{"delta"}, {"start", "finish"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.names.size());
        // The upper bound of 1 relies on the added objects having a default sequence no higher
        // than that.
        std::vector<std::string> calls = Read(0, 1, row.names);
        std::sort(calls.begin() + 1, calls.end() - 1);
        EXPECT_EQ(calls, row.calls);
    }
}

// Up to 65532 names are bound as parameters 3 to 65534; with more the query is not
// restricted at all rather than exceeding the parameter limit.
TEST(ActionSiteObjectsQueryTextTest, NameClauseUpToTheParameterLimit) {
    // The text for no names is the common prefix; what follows it in the other cases is the name
    // clause.
    const std::string base(MakeActionSiteObjectsQuery(1, 0));
    // The marker count leaves out the two for the range bounds. 65532 names are the last count
    // with a clause, and 65533 gives none.
    const struct {
        std::size_t names;
        std::size_t markers;
    } cases[] = {{1, 1}, {2, 2}, {65532, 65532}, {65533, 0}, {1000000, 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.names);
        const std::string sql = MakeActionSiteObjectsQuery(1, row.names);
        // Must hold before the text is cut at the length of the base.
        ASSERT_TRUE(sql.starts_with(base));
        std::string expected;
        if (row.markers > 0) {
            expected = " AND lower( D.Name ) IN ( lower( ? )";
            // Starts at 1 because the opening text already holds the first marker.
            for (std::size_t i = 1; i < row.markers; ++i) expected += ", lower( ? )";
            expected += " ); ";
        }
        EXPECT_EQ(sql.substr(base.size()), expected);
    }
}

// A row that cannot be converted or that the receiver refuses is skipped and recorded
// under its ID and name; the rows after it still arrive.
TEST_F(ActionSiteObjectsTest, SkipsRowsThatFailAndRecordsThem) {
    // The two failing rows have sequences between those of the good ones, and all four lie within
    // the range 0 to 4 read below.
    AddObject({.id = 1, .contentType = 5, .name = "good", .sequence = 1});
    // The fields text is cut off, so building the object fails. By then the name has been read,
    // which is why the label can show it; the quote in the name is expected to appear unchanged.
    AddObject({.id = 2,
               .contentType = 5,
               .name = "it's broken",
               .fields = "<Object><Fields>",
               .sequence = 2});
    AddObject({.id = 3, .contentType = 5, .name = "refused", .sequence = 3});
    AddObject({.id = 4, .contentType = 5, .name = "also good", .sequence = 4});

    RecordingObjects receiver;
    receiver.refusedName = "refused";
    ActionSiteErrorList errors;
    ReadActionSiteObjects(*database_, 0, 4, receiver, errors, {});
    std::vector<std::string> calls = receiver.calls;
    std::sort(calls.begin() + 1, calls.end() - 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "1 - good", "4 - also good", "finish"}));
    // Errors are recorded in the order of the rows, which is not fixed; sorting puts the label
    // with #2 before the one with #3.
    std::sort(errors.begin(), errors.end());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].first, "mendule #2 'it's broken'");
    EXPECT_EQ(errors[0].second, ParseFailure("<Object><Fields>"));
    // The second text is the message of the receiver's own exception, passed on as it was thrown.
    EXPECT_EQ(errors[1], (std::pair<std::string, std::string>{"mendule #3 'refused'",
                                                              "refused by the receiver"}));
}

TEST_F(ActionSiteObjectsTest, LastUsedSequence) {
    RecordingObjects receiver;
    // Nothing has been added yet, so no sequence has been used. Reading everything fails for the
    // same reason, before the receiver is started.
    EXPECT_THROW((void)GetLastUsedSequence(*database_), NothingReturnedFromQuery);
    EXPECT_THROW(ReadAllActionSiteObjects(*database_, receiver, {}), NothingReturnedFromQuery);
    EXPECT_TRUE(receiver.calls.empty());

    AddObject({.id = 1, .contentType = 5, .name = "first", .sequence = 4});
    // 0x1'0000'0002 needs more than 32 bits. Cut to 32 bits it would be 2, and the read below
    // would then stop short of both objects.
    AddObject({.id = 2, .contentType = 5, .name = "last", .sequence = 0x1'0000'0002});
    EXPECT_EQ(GetLastUsedSequence(*database_), 0x1'0000'0002);
    // The range covers both objects, so it is the name, in another case, that leaves out "first".
    ReadAllActionSiteObjects(*database_, receiver, {"LAST"});
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"start", "2 - last", "finish"}));
}

}  // namespace
