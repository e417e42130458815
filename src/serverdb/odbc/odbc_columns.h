#pragma once
// Result-column buffers bound with SQLBindCol, each with its length or NULL indicator,
// so that a NULL never leaves the previous row's value behind: a NULL reads as the
// empty text or the zero value. A buffer must stay alive and unmoved while the
// statement fetches into it. One thread at a time.

#include <sql.h>
#include <sqlext.h>

#include <string>

#include "serverdb/odbc/odbc_statement.h"

// The UTF-8 text of a bound wide column: the units the indicator names, at most the
// capacity; empty for NULL.
std::string BoundWideColumnText(const char16_t* buffer, std::size_t capacity, SQLLEN indicator);

// A text column of at most N characters. A longer value is cut to the N characters
// that the buffer holds (the driver reports the cut as a tolerated warning).
template <std::size_t N>
class SQLBindCharColumn {
public:
    SQLBindCharColumn() = default;
    SQLBindCharColumn(const SQLBindCharColumn&) = delete;
    SQLBindCharColumn& operator=(const SQLBindCharColumn&) = delete;

    void Bind(ODBCStatement& statement, SQLUSMALLINT column) {
        statement.Check(SQLBindCol(statement.Handle(), column, SQL_C_WCHAR, buffer_, sizeof buffer_,
                                   &indicator_));
    }
    [[nodiscard]] std::string GetText() const {
        return BoundWideColumnText(buffer_, N, indicator_);
    }
    [[nodiscard]] bool IsNull() const { return indicator_ == SQL_NULL_DATA; }

private:
    char16_t buffer_[N + 1] = {};
    SQLLEN indicator_ = SQL_NULL_DATA;
};

// A fixed-size column of the C type; NULL reads as the zero value.
template <typename T, SQLSMALLINT CType>
class SQLScalarColumn {
public:
    SQLScalarColumn() = default;
    SQLScalarColumn(const SQLScalarColumn&) = delete;
    SQLScalarColumn& operator=(const SQLScalarColumn&) = delete;

    void Bind(ODBCStatement& statement, SQLUSMALLINT column) {
        statement.Check(
            SQLBindCol(statement.Handle(), column, CType, &value_, sizeof value_, &indicator_));
    }
    [[nodiscard]] T Value() const { return indicator_ == SQL_NULL_DATA ? T{} : value_; }
    [[nodiscard]] bool IsNull() const { return indicator_ == SQL_NULL_DATA; }

private:
    T value_{};
    SQLLEN indicator_ = SQL_NULL_DATA;
};

using SQLIntegerColumn = SQLScalarColumn<SQLINTEGER, SQL_C_SLONG>;
using SQLUnsignedIntegerColumn = SQLScalarColumn<SQLUINTEGER, SQL_C_ULONG>;
using SQLByteColumn = SQLScalarColumn<SQLCHAR, SQL_C_UTINYINT>;
using SQLTimestampColumn = SQLScalarColumn<SQL_TIMESTAMP_STRUCT, SQL_C_TIMESTAMP>;
