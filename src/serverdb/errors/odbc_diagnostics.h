#pragma once
// The check of ODBC return codes. Success returns; a warning (SQL_SUCCESS_WITH_INFO)
// logs the handle's diagnostics on the "debug" channel and returns; SQL_ERROR logs them
// and throws the exception of their class (odbc_exceptions.h); the other codes throw
// ODBCException with a fixed text. Secrets (a password) given to the check are
// replaced by "********" wherever a driver's message repeats it. Any thread.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ODBCErrorClass {
    Generic,
    ConnectionError,
    DXQDatabaseMissing,
    DXQDatabaseDirectoryMissing,
    TimeOut,
    Deadlock,
    DatabaseRestoring,
    InvalidObject,
};

struct ODBCDiagnosticRecord {
    std::string state;
    std::int32_t nativeError = 0;
    std::string message;
};

struct ODBCDiagnosis {
    ODBCErrorClass errorClass = ODBCErrorClass::Generic;
    // The records as "{message} ({state}: {error})", joined by line feeds; a record
    // without a message is told by its state in words.
    std::string text;
};

// Classifies the records in order; each record may change the class carried from the
// one before.
[[nodiscard]] ODBCDiagnosis ClassifyDiagnostics(std::span<const ODBCDiagnosticRecord> records);

// The diagnostic records of the handle, up to the first that has no SQLSTATE.
[[nodiscard]] std::vector<ODBCDiagnosticRecord> ReadDiagnosticRecords(SQLSMALLINT handleType,
                                                                      SQLHANDLE handle);

// Throws the exception of the diagnosis's class with its text.
[[noreturn]] void ThrowClassifiedError(const ODBCDiagnosis& diagnosis);

void CheckODBCReturn(SQLRETURN code, SQLHANDLE handle, SQLSMALLINT handleType,
                     std::initializer_list<std::string_view> secrets = {});
