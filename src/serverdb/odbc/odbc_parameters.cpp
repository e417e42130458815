/*
 * Binds texts and bytes of variable length as input parameters. Each Bind copies the caller's
 * value into a member, so the caller's own string may end before execution. A later Bind can move
 * that copy in memory, so it hands the address to the driver afresh.
 */
#include "serverdb/odbc/odbc_parameters.h"

#include "serverdb/odbc/wide_text.h"

void BindWideTextParameter(ODBCStatement& statement, SQLUSMALLINT number, SQLSMALLINT sqlType,
                           SQLULEN columnSize, SQLLEN bufferLength, std::string_view text,
                           EmptyText empty, std::u16string& holder, SQLLEN& indicator) {
    holder = WideFromUTF8(text);
    // The length counts bytes, not characters: "é" is one UTF-16 unit and gives 2. An empty text
    // sent as empty gives 0.
    indicator = empty == EmptyText::AsNull && text.empty()
                    ? SQL_NULL_DATA
                    : static_cast<SQLLEN>(holder.size() * sizeof(char16_t));
    statement.Check(SQLBindParameter(statement.Handle(), number, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                     sqlType, columnSize, 0, WideArgument(holder), bufferLength,
                                     &indicator));
}

void SQLLongTextParameter::Bind(ODBCStatement& statement, SQLUSMALLINT number,
                                std::string_view text) {
    BindWideTextParameter(statement, number, SQL_WLONGVARCHAR, 0, 0, text, EmptyText::AsEmpty,
                          text_, indicator_);
}

void SQLLongTextParameter::BindNull(ODBCStatement& statement, SQLUSMALLINT number) {
    // The empty text together with AsNull is what makes the indicator SQL_NULL_DATA.
    BindWideTextParameter(statement, number, SQL_WLONGVARCHAR, 0, 0, {}, EmptyText::AsNull, text_,
                          indicator_);
}

void SQLBinaryParameter::Bind(ODBCStatement& statement, SQLUSMALLINT number,
                              std::string_view bytes) {
    bytes_ = bytes;
    indicator_ = static_cast<SQLLEN>(bytes_.size());
    statement.Check(SQLBindParameter(statement.Handle(), number, SQL_PARAM_INPUT, SQL_C_BINARY,
                                     SQL_LONGVARBINARY, bytes_.size(), 0, bytes_.data(), indicator_,
                                     &indicator_));
}
