#pragma once
// Input (and output) parameter buffers. A buffer must stay alive and unmoved from its
// Bind until the statement has executed, since the driver reads it then. Bind checks
// the driver's answer and throws the classified exception. One thread at a time.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "serverdb/odbc/odbc_statement.h"

enum class EmptyText { AsEmpty, AsNull };

// A text of at most N characters, bound as SQL_WVARCHAR of column size N.
template <SQLULEN N>
class SQLBindCharParameter {
public:
    SQLBindCharParameter() = default;
    SQLBindCharParameter(const SQLBindCharParameter&) = delete;
    SQLBindCharParameter& operator=(const SQLBindCharParameter&) = delete;

    void Bind(ODBCStatement& statement, SQLUSMALLINT number, std::string_view text,
              EmptyText empty = EmptyText::AsEmpty);

private:
    std::u16string text_;
    SQLLEN indicator_ = 0;
};

// A text of any length (SQL_WLONGVARCHAR), or NULL.
class SQLLongTextParameter {
public:
    SQLLongTextParameter() = default;
    SQLLongTextParameter(const SQLLongTextParameter&) = delete;
    SQLLongTextParameter& operator=(const SQLLongTextParameter&) = delete;

    void Bind(ODBCStatement& statement, SQLUSMALLINT number, std::string_view text);
    void BindNull(ODBCStatement& statement, SQLUSMALLINT number);

private:
    std::u16string text_;
    SQLLEN indicator_ = 0;
};

// Bytes of any length (SQL_LONGVARBINARY).
class SQLBinaryParameter {
public:
    SQLBinaryParameter() = default;
    SQLBinaryParameter(const SQLBinaryParameter&) = delete;
    SQLBinaryParameter& operator=(const SQLBinaryParameter&) = delete;

    void Bind(ODBCStatement& statement, SQLUSMALLINT number, std::string_view bytes);

private:
    std::string bytes_;
    SQLLEN indicator_ = 0;
};

// A fixed-size value: the C type and SQL type of the binding, and the column size and
// decimal digits that the SQL type needs (19 and 3 for a timestamp, else 0).
template <typename T, SQLSMALLINT CType, SQLSMALLINT SqlType, SQLULEN ColumnSize = 0,
          SQLSMALLINT Digits = 0>
class SQLScalarParameter {
public:
    SQLScalarParameter() = default;
    SQLScalarParameter(const SQLScalarParameter&) = delete;
    SQLScalarParameter& operator=(const SQLScalarParameter&) = delete;

    void Bind(ODBCStatement& statement, SQLUSMALLINT number, T value) {
        value_ = value;
        indicator_ = 0;
        BindAs(statement, number, SQL_PARAM_INPUT);
    }
    void BindNull(ODBCStatement& statement, SQLUSMALLINT number) {
        value_ = T{};
        indicator_ = SQL_NULL_DATA;
        BindAs(statement, number, SQL_PARAM_INPUT);
    }
    // An output parameter (a procedure's return value), read after execution.
    void BindOutput(ODBCStatement& statement, SQLUSMALLINT number) {
        value_ = T{};
        indicator_ = 0;
        BindAs(statement, number, SQL_PARAM_OUTPUT);
    }
    const T& Value() const { return value_; }

private:
    void BindAs(ODBCStatement& statement, SQLUSMALLINT number, SQLSMALLINT direction) {
        statement.Check(SQLBindParameter(statement.Handle(), number, direction, CType, SqlType,
                                         ColumnSize, Digits, &value_, sizeof(T), &indicator_));
    }

    T value_{};
    SQLLEN indicator_ = 0;
};

using SQLIntegerParameter = SQLScalarParameter<SQLINTEGER, SQL_C_SLONG, SQL_INTEGER>;
using SQLUnsignedIntegerParameter = SQLScalarParameter<SQLUINTEGER, SQL_C_ULONG, SQL_INTEGER>;
using SQLBigIntegerParameter = SQLScalarParameter<SQLBIGINT, SQL_C_SBIGINT, SQL_BIGINT>;
using SQLByteParameter = SQLScalarParameter<SQLCHAR, SQL_C_UTINYINT, SQL_TINYINT>;
using SQLTimestampParameter =
    SQLScalarParameter<SQL_TIMESTAMP_STRUCT, SQL_C_TIMESTAMP, SQL_TIMESTAMP, 19, 3>;

// Shared by the text parameters: keeps the UTF-16 form of the text in the holder and
// binds it; an empty text is NULL when asked.
void BindWideTextParameter(ODBCStatement& statement, SQLUSMALLINT number, SQLSMALLINT sqlType,
                           SQLULEN columnSize, SQLLEN bufferLength, std::string_view text,
                           EmptyText empty, std::u16string& holder, SQLLEN& indicator);

template <SQLULEN N>
void SQLBindCharParameter<N>::Bind(ODBCStatement& statement, SQLUSMALLINT number,
                                   std::string_view text, EmptyText empty) {
    BindWideTextParameter(statement, number, SQL_WVARCHAR, N, static_cast<SQLLEN>(2 * N + 2), text,
                          empty, text_, indicator_);
}
