#pragma once
// The 512-byte buffers in which version vectors travel: a procedure's output parameter,
// an input parameter of the length the procedure reported, and a result column. Each
// buffer must stay alive and unmoved from its binding until the statement has executed
// (or fetched). The bindings throw the classified ODBC exceptions. One thread at a time.

#include <sql.h>
#include <sqlext.h>

#include <array>

#include "model/content/database_object.h"
#include "serverdb/objectrows/version_table.h"
#include "serverdb/odbc/odbc_statement.h"

class VersionBytes {
public:
    VersionBytes() = default;
    VersionBytes(const VersionBytes&) = delete;
    VersionBytes& operator=(const VersionBytes&) = delete;

    // Zero-filled, as an output parameter (SQL_VARBINARY of column size 512).
    void BindOutput(ODBCStatement& statement, SQLUSMALLINT number);
    // The bytes held, as an input parameter of the same type; NULL when none are held.
    void BindInput(ODBCStatement& statement, SQLUSMALLINT number);
    // As a binary result column.
    void BindColumn(ODBCStatement& statement, SQLUSMALLINT column);

    // A longer value than the buffer holds keeps the 128 values that fit.
    [[nodiscard]] DatabaseObject::VersionVector Unpack() const;

private:
    [[nodiscard]] SQLLEN HeldLength() const;

    std::array<unsigned char, kVersionBytesCapacity> bytes_{};
    SQLLEN indicator_ = SQL_NULL_DATA;
    SQLLEN inputIndicator_ = SQL_NULL_DATA;
};
