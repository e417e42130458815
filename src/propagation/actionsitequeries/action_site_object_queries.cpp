/*
 * Each query binds its parameters to a statement of its own, lets the shared row reader run the
 * text and moves the result into the caller's object. The bound parameters are locals of the query
 * function, so they are still alive when the driver reads them at execution.
 */
#include "propagation/actionsitequeries/action_site_object_queries.h"

#include "propagation/actionsitequeries/action_site_statement_texts.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/odbc/odbc_parameters.h"

namespace {

using SmallIntegerParameter = SQLScalarParameter<SQLSMALLINT, SQL_C_SSHORT, SQL_SMALLINT>;

// The null check comes before the assignment, so a query without a row leaves the caller's object
// as it was.
void AssignRead(std::unique_ptr<DatabaseObject> read, DatabaseObject& object) {
    if (read == nullptr) throw NothingReturnedFromQuery();
    object = std::move(*read);
}

}  // namespace

void QueryActionSiteObject(const ServerDatabase& database, std::int32_t id, MenduleObject mendule,
                           DatabaseObject& object) {
    ODBCStatement statement(database.GetConnectionHandle());
    SmallIntegerParameter menduleFlag;
    SQLIntegerParameter objectID;
    // The flag is marker 1 here and the ID marker 2; the external query takes site, ID, flag
    // instead. The numbers must follow the markers in each text.
    menduleFlag.Bind(statement, 1, mendule == MenduleObject::Yes ? 1 : 0);
    objectID.Bind(statement, 2, id);
    AssignRead(ReadDatabaseObjectRow(statement, kActionSiteObjectQuery, "ActionSite", mendule),
               object);
}

void QueryExternalSiteObject(const ServerDatabase& database, std::string_view siteName,
                             std::int32_t id, MenduleObject mendule, DatabaseObject& object) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLBindCharParameter<128> site;
    SQLIntegerParameter objectID;
    SQLByteParameter menduleFlag;
    site.Bind(statement, 1, siteName);
    objectID.Bind(statement, 2, id);
    menduleFlag.Bind(statement, 3, mendule == MenduleObject::Yes ? 1 : 0);
    AssignRead(ReadDatabaseObjectRow(statement, kExternalSiteObjectQuery, siteName, mendule),
               object);
}
