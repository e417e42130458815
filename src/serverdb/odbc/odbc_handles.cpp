/*
 * Opens ODBC connections and gives each handle an owner right after its allocation, so a later
 * step that throws still frees it. An environment comes first and gets its version before a
 * connection is allocated on it. The connection object keeps no reference to that environment, so
 * the caller must let it outlive every copy of the connection.
 */
#include "serverdb/odbc/odbc_handles.h"

#include "serverdb/errors/odbc_diagnostics.h"
#include "serverdb/odbc/connection_string_value.h"
#include "serverdb/odbc/wide_text.h"

AutoODBCEnvironmentHandle::~AutoODBCEnvironmentHandle() {
    if (handle_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, handle_);
}

AutoODBCDatabaseHandle::~AutoODBCDatabaseHandle() {
    if (handle_ != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, handle_);
}

std::shared_ptr<AutoODBCEnvironmentHandle> MakeSharedODBCEnvironment(int odbcVersion) {
    SQLHENV handle = SQL_NULL_HENV;
    CheckODBCReturn(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle), SQL_NULL_HANDLE, 0);
    auto environment = std::make_shared<AutoODBCEnvironmentHandle>(handle);
    CheckODBCReturn(
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(odbcVersion)), 0),
        handle, SQL_HANDLE_ENV);
    return environment;
}

ODBCConnectionReference::Connection::~Connection() {
    // This body runs before the handle member is destroyed, so the disconnect precedes the free,
    // as ODBC demands.
    if (connected) SQLDisconnect(handle.Get());
}

ODBCConnectionReference::ODBCConnectionReference(
    const std::shared_ptr<AutoODBCEnvironmentHandle>& environment,
    std::string_view connectionString, TimeInterval loginTimeout, std::string_view password) {
    SQLHDBC handle = SQL_NULL_HDBC;
    CheckODBCReturn(SQLAllocHandle(SQL_HANDLE_DBC, environment->Get(), &handle), environment->Get(),
                    SQL_HANDLE_ENV);
    connection_ = std::make_shared<Connection>(handle);
    // The driver takes whole seconds: an interval of 15'000'000 becomes 15.
    const SQLULEN seconds = static_cast<SQLULEN>(loginTimeout / 1'000'000);
    CheckODBCReturn(SQLSetConnectAttrW(handle, SQL_ATTR_LOGIN_TIMEOUT,
                                       reinterpret_cast<SQLPOINTER>(seconds), 0),
                    handle, SQL_HANDLE_DBC);
    std::u16string wide = WideFromUTF8(connectionString);
    SQLWCHAR completed[4096];
    SQLSMALLINT completedLength = 0;
    const SQLRETURN code =
        SQLDriverConnectW(handle, nullptr, WideArgument(wide), SQL_NTS, completed, 4096,
                          &completedLength, SQL_DRIVER_NOPROMPT);
    // A driver that repeats the connection string in a message repeats the password in
    // its written form.
    const std::string quoted = QuoteConnectionStringValue(password);
    // Both spellings are passed for hiding: p}w also goes in as {p}}w}. The list holds only views,
    // so quoted must live through the call.
    CheckODBCReturn(code, handle, SQL_HANDLE_DBC,
                    password.empty() ? std::initializer_list<std::string_view>{}
                                     : std::initializer_list<std::string_view>{quoted, password});
    // Set last, so a failed attempt frees the handle without a disconnect.
    connection_->connected = true;
}
