/*
 * Stores one content object by asking the database for its new version, inserting the definition
 * row with those same version bytes and, for a Mendule, merging its kind into the content types.
 * The transaction is opened before the first statement and committed after the last, so a throw on
 * the way leaves nothing behind. The first two steps share a statement that is cleared between
 * them; the merge uses its own on the same connection.
 */
#include "serverdb/objectrows/external_object_definition.h"

#include <cstdint>
#include <string>

#include "model/content/field_definition_xml.h"
#include "model/kinds/mendule_kind.h"
#include "serverdb/objectrows/object_row_statements.h"
#include "serverdb/objectrows/version_bytes_binding.h"
#include "serverdb/odbc/odbc_parameters.h"
#include "serverdb/odbc/odbc_timestamp.h"
#include "serverdb/odbc/odbc_transaction.h"

namespace {

using SQLSmallIntegerParameter = SQLScalarParameter<SQLSMALLINT, SQL_C_SSHORT, SQL_SMALLINT>;

// The kind named by the field "Mendule Type" numbered 0; 0 when none is named.
SQLCHAR MenduleKindOf(const DatabaseObject& object) {
    const auto text = object.FindField("Mendule Type", 0);
    // A missing field and an unknown type name both end as an empty optional, and so as kind 0.
    const auto kind = text ? FindMenduleKind(*text) : std::nullopt;
    return static_cast<SQLCHAR>(kind.value_or(MenduleKind::Mendule));
}

void RecordContentType(const ServerDatabase& database, const DatabaseObject& object) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLIntegerParameter contentID;
    SQLBigIntegerParameter siteID;
    SQLByteParameter kind;
    SQLIntegerParameter oldSiteID;
    contentID.Bind(statement, 1, object.ID);
    // The step through uint32 zero-extends the site ID: -7 becomes 4294967289. A direct widening
    // would keep -7 and miss rows recorded under the unsigned value. The signed original goes into
    // parameter 4.
    siteID.Bind(statement, 2, static_cast<SQLBIGINT>(static_cast<std::uint32_t>(object.SiteID)));
    kind.Bind(statement, 3, MenduleKindOf(object));
    oldSiteID.Bind(statement, 4, object.SiteID);
    statement.ExecuteDirect(database.IsDXQ() == 1 ? kDXQContentTypeMerge
                                                  : kSQLServerContentTypeMerge);
}

}  // namespace

DatabaseObject::VersionVector WriteExternalObjectDefinition(const ServerDatabase& database,
                                                            const DatabaseObject& object) {
    ODBCTransaction transaction(database.GetConnectionHandle());
    ODBCStatement statement(database.GetConnectionHandle());

    VersionBytes version;
    SQLBindCharParameter<128> sitename;
    SQLIntegerParameter id;
    SQLSmallIntegerParameter isMendule;
    // Parameter 1 is filled by the procedure, so version holds nothing useful until the call has
    // run.
    version.BindOutput(statement, 1);
    sitename.Bind(statement, 2, object.Sitename);
    id.Bind(statement, 3, object.ID);
    isMendule.Bind(statement, 4, object.IsMendule ? 1 : 0);
    statement.ExecuteDirect(kUpdateObjectVersionCall);
    // The statement is used again with other parameters: marker 1 was the version output and
    // becomes the site name. The cursor and old bindings must go first.
    statement.CloseCursor();
    statement.ResetParameters();

    // A named string keeps the bytes alive until the insert has run.
    const std::string fields = WriteFieldsXML(object.Fields);
    SQLIntegerParameter parentID;
    SQLTimestampParameter creationTime;
    SQLBindCharParameter<32> username;
    SQLSmallIntegerParameter contentType;
    SQLBindCharParameter<255> name;
    SQLBinaryParameter fieldBytes;
    sitename.Bind(statement, 1, object.Sitename);
    id.Bind(statement, 2, object.ID);
    isMendule.Bind(statement, 3, object.IsMendule ? 1 : 0);
    version.BindInput(statement, 4);
    parentID.Bind(statement, 5, object.ParentID);
    creationTime.Bind(statement, 6, SQLTimestampFromMicroseconds(object.CreationTime));
    username.Bind(statement, 7, object.Username);
    // Only the low 16 bits are stored: 0x10005 becomes 5, and 0xFFFF would become -1.
    contentType.Bind(statement, 8, static_cast<SQLSMALLINT>(object.ContentType & 0xFFFF));
    name.Bind(statement, 9, object.Name);
    fieldBytes.Bind(statement, 10, fields);
    statement.ExecuteDirect(kInsertExternalObjectDefinition);

    // This stays ahead of the commit so that a failing merge also undoes the insert.
    if (object.IsMendule) RecordContentType(database, object);
    transaction.Commit();
    return version.Unpack();
}
