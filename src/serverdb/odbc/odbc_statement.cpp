/*
 * Runs SQL on one statement handle and turns the driver's answers into results or exceptions.
 * Texts go from UTF-8 to UTF-16 on the way in and back again in GetText. A statement runs at once
 * through ExecuteDirect, or through Prepare and then Execute; Fetch must have returned true before
 * GetText or GetBytes reads a column.
 */
#include "serverdb/odbc/odbc_statement.h"

#include <vector>

#include "foundation/log/log_line.h"
#include "serverdb/errors/odbc_diagnostics.h"
#include "serverdb/odbc/wide_text.h"

namespace {

void LogSql(std::string_view sql) {
    if (IsLogChannelEnabled("database")) LogLine("database") << sql;
}

// Reads a column with SQLGetData in growing chunks. A wide read keeps a NUL after each
// chunk that the next chunk overwrites; a binary read has none.
template <typename Unit>
std::vector<Unit> ReadColumnInChunks(const ODBCStatement& statement, SQLUSMALLINT column,
                                     SQLSMALLINT type) {
    constexpr std::size_t kTerminatorUnits = sizeof(Unit) == 1 ? 0 : 1;
    std::vector<Unit> buffer(1024);
    std::size_t offset = 0;
    for (bool first = true;; first = false) {
        SQLLEN indicator = 0;
        const SQLRETURN code =
            SQLGetData(statement.Handle(), column, type, buffer.data() + offset,
                       static_cast<SQLLEN>((buffer.size() - offset) * sizeof(Unit)), &indicator);
        // Tested before the length is used, since SQL_NULL_DATA is negative and would become a
        // huge size.
        if ((code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO) && indicator == SQL_NULL_DATA) {
            return {};
        }
        if (code == SQL_SUCCESS) {
            // On the last chunk the indicator counts only that chunk's bytes, without the NUL, so
            // the resize also trims unused room.
            buffer.resize(offset + static_cast<std::size_t>(indicator) / sizeof(Unit));
            return buffer;
        }
        // Throws for every code but the two successes; what is left is a cut chunk.
        if (code != SQL_SUCCESS_WITH_INFO) statement.Check(code);
        // A text of 3000 units first fills 1023 and a NUL, so the offset is 1023. If the driver
        // announces 6000 bytes, the buffer grows to 3001 units, and the second read has room for
        // the remaining 1977 and a NUL.
        offset = buffer.size() - kTerminatorUnits;
        const std::size_t announced =
            indicator >= 0 ? static_cast<std::size_t>(indicator) / sizeof(Unit) + kTerminatorUnits
                           : 0;
        // Only the first answer announces the whole length; a driver that announces
        // less than it has already given is not believed.
        buffer.resize(first && indicator != SQL_NO_TOTAL && announced > buffer.size()
                          ? announced
                          : buffer.size() * 2);
    }
}

}  // namespace

ODBCStatement::ODBCStatement(SQLHDBC connection) {
    SQLHSTMT handle = SQL_NULL_HSTMT;
    CheckODBCReturn(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle), connection,
                    SQL_HANDLE_DBC);
    statement_ = std::make_shared<OwnedHandle>(handle);
}

void ODBCStatement::Check(SQLRETURN code) const {
    CheckODBCReturn(code, statement_->handle, SQL_HANDLE_STMT);
}

bool ODBCStatement::ExecuteDirect(std::string_view sql) {
    LogSql(sql);
    std::u16string wide = WideFromUTF8(sql);
    const SQLRETURN code = SQLExecDirectW(Handle(), WideArgument(wide), SQL_NTS);
    // Taken out before Check, which would throw for it; an update that matches no row can give
    // this code.
    if (code == SQL_NO_DATA) return false;
    Check(code);
    return true;
}

void ODBCStatement::Prepare(std::string_view sql) {
    LogSql(sql);
    std::u16string wide = WideFromUTF8(sql);
    Check(SQLPrepareW(Handle(), WideArgument(wide), SQL_NTS));
}

void ODBCStatement::Execute() {
    const SQLRETURN code = SQLExecute(Handle());
    // Unlike ExecuteDirect, this doesn't tell the caller that nothing was affected.
    if (code != SQL_NO_DATA) Check(code);
}

bool ODBCStatement::Fetch() {
    const SQLRETURN code = SQLFetch(Handle());
    if (code == SQL_NO_DATA) return false;
    Check(code);
    return true;
}

std::int32_t ODBCStatement::RowCount() {
    SQLLEN count = 0;
    Check(SQLRowCount(Handle(), &count));
    return static_cast<std::int32_t>(count);
}

// Drops pending rows but keeps the bindings and the prepared text, so the statement can execute
// again.
void ODBCStatement::CloseCursor() { Check(SQLFreeStmt(Handle(), SQL_CLOSE)); }

// After this the driver no longer refers to the bound parameter buffers, so they may end before
// the statement.
void ODBCStatement::ResetParameters() { Check(SQLFreeStmt(Handle(), SQL_RESET_PARAMS)); }

std::string ODBCStatement::GetText(SQLUSMALLINT column) {
    const std::vector<char16_t> units = ReadColumnInChunks<char16_t>(*this, column, SQL_C_WCHAR);
    return UTF8FromWide(std::u16string_view(units.data(), units.size()));
}

std::string ODBCStatement::GetBytes(SQLUSMALLINT column) {
    const std::vector<char> bytes = ReadColumnInChunks<char>(*this, column, SQL_C_BINARY);
    return std::string(bytes.begin(), bytes.end());
}
