/*
 * Builds the range query for the back end, binds the sequence bounds and any names, and turns each
 * fetched row into a DatabaseObject for the receiver. Reading everything first asks for the last
 * used sequence and then runs the same range read from 0. Failures fall into two groups: those
 * inside the handling of one row are recorded and the loop goes on, while those of the statement
 * leave the function, so that Finish is not called.
 */
#include "propagation/actionsitequeries/action_site_objects.h"

#include <deque>
#include <string_view>

#include "foundation/errors/describe_exception.h"
#include "foundation/templates/message_template.h"
#include "propagation/actionsitequeries/action_site_statement_texts.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/objectrows/version_bytes_binding.h"
#include "serverdb/odbc/odbc_columns.h"
#include "serverdb/odbc/odbc_parameters.h"
#include "serverdb/odbc/odbc_timestamp.h"
#include "serverdb/sites/site_name_map.h"

namespace {

using SequenceParameter = SQLScalarParameter<SQLUBIGINT, SQL_C_UBIGINT, SQL_BIGINT>;
using SmallIntegerColumn = SQLScalarColumn<SQLSMALLINT, SQL_C_SSHORT>;

constexpr std::string_view kActionSiteName = "ActionSite";

// The result columns of the range query, bound once for all rows.
struct ObjectColumns {
    // The numbers are positions in the query's select list, so the two must change together.
    // Column 9, the fields text, is not bound here but fetched row by row, since it has no fixed
    // size to bind.
    explicit ObjectColumns(ODBCStatement& statement) {
        id.Bind(statement, 1);
        firstVersion.BindColumn(statement, 2);
        latestVersion.BindColumn(statement, 3);
        parentID.Bind(statement, 4);
        creationTime.Bind(statement, 5);
        username.Bind(statement, 6);
        contentType.Bind(statement, 7);
        name.Bind(statement, 8);
    }

    SQLIntegerColumn id;
    VersionBytes firstVersion;
    VersionBytes latestVersion;
    SQLIntegerColumn parentID;
    SQLTimestampColumn creationTime;
    SQLBindCharColumn<32> username;
    SmallIntegerColumn contentType;
    SQLBindCharColumn<255> name;
};

std::string RowLabel(std::int32_t id, std::string_view name) {
    const std::string decimal = std::to_string(id);
    return std::string(
        FormatText(LiteralFormatText("mendule #{id} '{name}'").Append(decimal).Append(name))
            .view());
}

// The query text and the binding of names both ask this, so that the count of markers and the
// count of bound parameters agree.
bool RestrictsNames(std::size_t nameCount) {
    return nameCount >= 1 && nameCount <= kMaxBoundObjectNames;
}

}  // namespace

std::string MakeActionSiteObjectsQuery(int isDXQ, std::size_t nameCount) {
    std::string sql(isDXQ != 0 ? kDXQActionSiteObjectsQuery : kSQLServerActionSiteObjectsQuery);
    if (RestrictsNames(nameCount)) {
        std::string list;
        for (std::size_t i = 0; i < nameCount; ++i) {
            if (!list.empty()) list += ", ";
            list += "lower( ? )";
        }
        // The clause continues the last join condition of the base text, which is why it opens
        // with AND. Two names give "IN ( lower( ? ), lower( ? ) )".
        sql += " AND lower( D.Name ) IN ( " + list + " ); ";
    }
    return sql;
}

std::int64_t GetLastUsedSequence(const ServerDatabase& database) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLBigIntegerParameter sequence;
    // The output parameter has to be bound before the call, which fills it in.
    sequence.BindOutput(statement, 1);
    statement.ExecuteDirect(kLastUsedSequenceCall);
    if (sequence.Value() == 0) throw NothingReturnedFromQuery();
    return sequence.Value();
}

void ReadActionSiteObjects(const ServerDatabase& database, std::uint64_t fromSequence,
                           std::uint64_t toSequence, RowReceiver<DatabaseObject>& receiver,
                           ActionSiteErrorList& errors, const ObjectNameSet& names) {
    const std::int32_t actionSiteID = SelectActionSiteID(database);
    ODBCStatement statement(database.GetConnectionHandle());
    SequenceParameter lowerBound;
    SequenceParameter upperBound;
    // BETWEEN includes both ends, so an exclusive start of 5 is bound as 6. 0 stays 0, so that
    // objects with sequence 0 are read too.
    lowerBound.Bind(statement, 1, fromSequence == 0 ? 0 : fromSequence + 1);
    upperBound.Bind(statement, 2, toSequence);
    ObjectColumns columns(statement);

    const std::string sql = MakeActionSiteObjectsQuery(database.IsDXQ(), names.size());
    // The driver reads each bound name when the statement executes.
    std::deque<SQLBindCharParameter<255>> boundNames;
    // A deque does not move its elements when it grows at the end, so the buffers bound earlier
    // keep their addresses; a vector could move them.
    if (RestrictsNames(names.size())) {
        // Markers 1 and 2 are the sequence bounds. The largest bound set, 65532 names, ends at
        // 65534 and so still fits the 16-bit number.
        SQLUSMALLINT number = 3;
        for (const std::string& name : names)
            boundNames.emplace_back().Bind(statement, number++, name);
    }

    statement.ExecuteDirect(sql);
    // Start follows the execution, so a query that fails outright leaves the receiver without a
    // call.
    receiver.Start();
    while (statement.Fetch()) {
        const std::int32_t id = columns.id.Value();
        // Declared outside the try block so that the handler can put it in the label; it is empty
        // when reading the name itself failed.
        std::string name;
        try {
            name = columns.name.GetText();
            const std::string username = columns.username.GetText();
            const TimeInterval creationTime =
                DateTimeFromSQLTimestamp(columns.creationTime.Value()).ToMicrosecondsSinceEpoch();
            const std::int32_t contentType = columns.contentType.Value();
            // Content type 0 marks a Mendule except for ID 0, so the object with ID 0 gets a false
            // flag.
            const bool isMendule = contentType == 0 && id != 0;
            const std::string fields = statement.GetBytes(9);
            const DatabaseObject::VersionVector latest = columns.latestVersion.Unpack();
            const DatabaseObject::VersionVector first = columns.firstVersion.Unpack();
            const DatabaseObject object(actionSiteID, kActionSiteName, id, isMendule, creationTime,
                                        username, contentType, name, columns.parentID.Value(),
                                        first, latest, fields);
            // Delivery is inside the try block, so a receiver that throws loses this one row and
            // does not end the read.
            receiver.ReceiveRow(object);
        } catch (...) {
            errors.emplace_back(RowLabel(id, name), DescribeCurrentException());
        }
    }
    receiver.Finish();
}

void ReadAllActionSiteObjects(const ServerDatabase& database, RowReceiver<DatabaseObject>& receiver,
                              const ObjectNameSet& names) {
    // Read once, before the range query, so the upper bound is fixed for the whole read. When it
    // throws, the receiver has not been started.
    const std::int64_t lastUsed = GetLastUsedSequence(database);
    ActionSiteErrorList errors;
    ReadActionSiteObjects(database, 0, static_cast<std::uint64_t>(lastUsed), receiver, errors,
                          names);
}
