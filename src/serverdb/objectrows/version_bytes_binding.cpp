/*
 * Moves a version vector between one 512-byte buffer and an ODBC statement, as output parameter,
 * input parameter or result column. The driver leaves the value's length in indicator_; HeldLength
 * bounds it, and BindInput and Unpack take their length from there. Since BindInput samples that
 * length when it binds, the statement that fills the buffer must run first.
 */
#include "serverdb/objectrows/version_bytes_binding.h"

#include <algorithm>

namespace {

constexpr SQLLEN kCapacity = static_cast<SQLLEN>(kVersionBytesCapacity);

}  // namespace

void VersionBytes::BindOutput(ODBCStatement& statement, SQLUSMALLINT number) {
    bytes_.fill(0);
    indicator_ = 0;
    statement.Check(SQLBindParameter(statement.Handle(), number, SQL_PARAM_OUTPUT, SQL_C_BINARY,
                                     SQL_VARBINARY, kVersionBytesCapacity, 0, bytes_.data(),
                                     kCapacity, &indicator_));
}

void VersionBytes::BindInput(ODBCStatement& statement, SQLUSMALLINT number) {
    // Kept apart from indicator_, so sending the bytes leaves the received length intact for
    // Unpack.
    inputIndicator_ = HeldLength();
    statement.Check(SQLBindParameter(statement.Handle(), number, SQL_PARAM_INPUT, SQL_C_BINARY,
                                     SQL_VARBINARY, kVersionBytesCapacity, 0, bytes_.data(),
                                     kCapacity, &inputIndicator_));
}

void VersionBytes::BindColumn(ODBCStatement& statement, SQLUSMALLINT column) {
    indicator_ = SQL_NULL_DATA;
    statement.Check(SQLBindCol(statement.Handle(), column, SQL_C_BINARY, bytes_.data(), kCapacity,
                               &indicator_));
}

DatabaseObject::VersionVector VersionBytes::Unpack() const {
    return UnpackBigEndianInt32Table(bytes_.data(), HeldLength());
}

SQLLEN VersionBytes::HeldLength() const {
    // SQL_NULL_DATA stays negative; SQL_NO_TOTAL and longer values fill the buffer.
    if (indicator_ == SQL_NULL_DATA) return SQL_NULL_DATA;
    if (indicator_ < 0) return kCapacity;
    // A reported length of 600 counts as 512.
    return std::min(indicator_, kCapacity);
}
