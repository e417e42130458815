/*
 * Runs the SQL behind reading and writing administrative fields. Functions that take an id
 * translate it with AdminFieldName and hand on to those that take a name. Single reads meet in
 * SelectContents, which answers a missing row with nullopt, and the required variants turn that
 * into an exception through Required. The read of all live fields builds a case-insensitive map,
 * from which the prefixed view is derived. Updates choose their statement by the connected back
 * end.
 */
#include "serverdb/adminfields/admin_fields.h"

#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"
#include "serverdb/adminfields/admin_field_names.h"
#include "serverdb/odbc/odbc_columns.h"
#include "serverdb/odbc/odbc_parameters.h"

namespace {

constexpr std::string_view kSelectLive =
    "select FieldContents from ADMINFIELDS where FieldName = ? and IsDeleted = 0";
constexpr std::string_view kSelectAnyState =
    "select FieldContents from ADMINFIELDS where FieldName = ?";

// A matched row is also revived: IsDeleted returns to 0, both origin columns are cleared and
// ManyVersion is advanced from its present value. A new row gets its version by incrementing
// x'00000000'. The casts give the untyped parameter markers their types.
constexpr std::string_view kDXQUpdate =
    "merge into adminfields as a using table (values (cast(? as varchar(32)),cast(? as "
    "clob(2G)))) v(p_FieldName,p_FieldContents) on a.FieldName=v.p_FieldName when matched "
    "then update set (FieldName, FieldContents, ManyVersion,OriginServerID,OriginSequence,"
    "IsDeleted)=(v.p_FieldName,v.p_FieldContents,dbo.fn_IncrementManyVersion( ManyVersion "
    "),NULL,NULL,0) when not matched then insert(FieldName,FieldContents,ManyVersion,IsDeleted) "
    "values(v.p_FieldName,v.p_FieldContents,dbo.fn_IncrementManyVersion( x'00000000' ),0) ";
constexpr std::string_view kSQLServerUpdate = "{call update_adminfields( ?, ? ) }";

std::optional<std::string> SelectContents(SQLHDBC connection, std::string_view sql,
                                          std::string_view name) {
    ODBCStatement statement(connection);
    SQLBindCharParameter<32> nameParameter;
    nameParameter.Bind(statement, 1, name);
    statement.ExecuteDirect(sql);
    if (!statement.Fetch()) return std::nullopt;
    return statement.GetText(1);
}

std::string Required(std::optional<std::string> contents, std::string_view name) {
    if (!contents) throw NoSuchAdminFieldException(name);
    return std::move(*contents);
}

}  // namespace

NoSuchAdminFieldException::NoSuchAdminFieldException(std::string_view name)
    : ExceptionPL(UTF8Message{
          FormatText(
              LiteralFormatText("The requested AdminField ({name}) does not exist in the database.")
                  .Append(name))
              .view()}) {}

bool AdminFieldNameLess::operator()(std::string_view a, std::string_view b) const {
    return CompareIgnoringCase(a, b) < 0;
}

std::optional<std::string> SelectAdminFieldContents(SQLHDBC connection, std::string_view name) {
    return SelectContents(connection, kSelectLive, name);
}

std::optional<std::string> SelectAdminFieldContentsAnyState(SQLHDBC connection,
                                                            std::string_view name) {
    return SelectContents(connection, kSelectAnyState, name);
}

std::string ReadAdminFieldContents(const ServerDatabase& database, std::string_view name) {
    return Required(SelectAdminFieldContents(database.GetConnectionHandle(), name), name);
}

std::string ReadAdminFieldContentsAnyState(const ServerDatabase& database, std::string_view name) {
    return Required(SelectAdminFieldContentsAnyState(database.GetConnectionHandle(), name), name);
}

std::string ReadAdminField(const ServerDatabase& database, int id) {
    return ReadAdminFieldContents(database, AdminFieldName(id));
}

std::string ReadAdminFieldAnyState(const ServerDatabase& database, int id) {
    return ReadAdminFieldContentsAnyState(database, AdminFieldName(id));
}

std::optional<std::string> ReadAdminFieldOptional(SQLHDBC connection, int id) {
    return SelectAdminFieldContents(connection, AdminFieldName(id));
}

AdminFieldMap ReadAllAdminFields(const ServerDatabase& database) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLBindCharColumn<32> name;
    name.Bind(statement, 1);
    statement.ExecuteDirect("select FieldName, FieldContents from ADMINFIELDS where IsDeleted = 0");
    // For a name already present, insert_or_assign replaces only the contents, so the key keeps
    // the spelling of the first row: "Masthead" followed by "MASTHEAD" leaves the key "Masthead"
    // with the second row's contents.
    AdminFieldMap fields;
    while (statement.Fetch()) fields.insert_or_assign(name.GetText(), statement.GetText(2));
    return fields;
}

AdminFieldMap ReadPrefixedAdminFields(const ServerDatabase& database) {
    AdminFieldMap prefixed;
    // The temporary map lives until the loop ends, and its contents may be moved out because
    // nothing reads them afterwards.
    for (auto& [name, contents] : ReadAllAdminFields(database)) {
        // This test minds case although the map's ordering does not, so "z:passwordsRemembered" is
        // left out. substr(2) drops the two prefix characters.
        if (name.starts_with("Z:")) prefixed.insert_or_assign(name.substr(2), std::move(contents));
    }
    return prefixed;
}

void UpdateAdminField(const ServerDatabase& database, std::string_view name,
                      std::string_view contents) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLBindCharParameter<32> nameParameter;
    nameParameter.Bind(statement, 1, name);
    SQLLongTextParameter contentsParameter;
    contentsParameter.Bind(statement, 2, contents);
    // Both statements take the name as parameter 1 and the contents as parameter 2, so the binding
    // above serves either back end.
    statement.ExecuteDirect(database.IsDXQ() == 1 ? kDXQUpdate : kSQLServerUpdate);
}

void UpdateAdminFieldById(const ServerDatabase& database, int id, std::string_view contents) {
    UpdateAdminField(database, AdminFieldName(id), contents);
}
