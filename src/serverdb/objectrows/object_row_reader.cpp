/*
 * Runs a query that should give at most one row and turns that row into a content object. Nine
 * columns are bound to local buffers before execution, and the tenth, the field text, is fetched
 * separately once the row is there. The object is built from the buffers before a second fetch
 * checks that no other row follows. On leaving, the statement is unbound from the buffers but
 * stays with the caller.
 */
#include "serverdb/objectrows/object_row_reader.h"

#include <string>

#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/objectrows/version_bytes_binding.h"
#include "serverdb/odbc/odbc_columns.h"
#include "serverdb/odbc/odbc_timestamp.h"

namespace {

// A column that must not be NULL: bound without an indicator, so that the driver
// refuses a NULL at the fetch instead of leaving a zero.
template <typename T, SQLSMALLINT CType>
class RequiredColumn {
public:
    // The driver keeps the address of value_, so this object must stay in place while the column
    // is bound.
    void Bind(ODBCStatement& statement, SQLUSMALLINT column) {
        statement.Check(
            SQLBindCol(statement.Handle(), column, CType, &value_, sizeof value_, nullptr));
    }
    [[nodiscard]] const T& Value() const { return value_; }

private:
    T value_{};
};

using RequiredInteger = RequiredColumn<SQLINTEGER, SQL_C_SLONG>;
using RequiredSmallInteger = RequiredColumn<SQLSMALLINT, SQL_C_SSHORT>;
using RequiredTimestamp = RequiredColumn<SQL_TIMESTAMP_STRUCT, SQL_C_TIMESTAMP>;

}  // namespace

std::unique_ptr<DatabaseObject> ReadDatabaseObjectRow(ODBCStatement& statement,
                                                      std::string_view query,
                                                      std::string_view siteName,
                                                      MenduleObject mendule) {
    // The buffers end with this call: the statement must not fetch into them later.
    struct Unbind {
        ODBCStatement& statement;
        // Runs on a return and on an exception alike. The result is dropped because a destructor
        // must not throw.
        ~Unbind() { (void)SQLFreeStmt(statement.Handle(), SQL_UNBIND); }
    } unbind{statement};
    RequiredInteger siteID;
    RequiredInteger id;
    VersionBytes firstVersion;
    VersionBytes latestVersion;
    RequiredInteger parentID;
    RequiredTimestamp creationTime;
    SQLBindCharColumn<32> username;
    RequiredSmallInteger contentType;
    SQLBindCharColumn<255> name;
    siteID.Bind(statement, 1);
    id.Bind(statement, 2);
    firstVersion.BindColumn(statement, 3);
    latestVersion.BindColumn(statement, 4);
    parentID.Bind(statement, 5);
    creationTime.Bind(statement, 6);
    username.Bind(statement, 7);
    contentType.Bind(statement, 8);
    name.Bind(statement, 9);

    statement.ExecuteDirect(query);
    if (!statement.Fetch()) return nullptr;
    // This column has no bound buffer, so its length isn't capped in advance. It must be read
    // before the next fetch moves off the row.
    const std::string fields = statement.GetBytes(10);
    const DatabaseObject::VersionVector first = firstVersion.Unpack();
    const DatabaseObject::VersionVector latest = latestVersion.Unpack();
    // Built before the second fetch, which would overwrite the bound buffers. Malformed field text
    // therefore throws here, ahead of the check for a further row.
    auto object = std::make_unique<DatabaseObject>(
        siteID.Value(), siteName, id.Value(), mendule == MenduleObject::Yes,
        DateTimeFromSQLTimestamp(creationTime.Value()).ToMicrosecondsSinceEpoch(),
        username.GetText(), contentType.Value(), name.GetText(), parentID.Value(), first, latest,
        fields);
    if (statement.Fetch()) throw UnexpectedResultsException();
    return object;
}
