/*
 * Turns an ODBC return code into a plain return, a log line or an exception. On SQL_ERROR,
 * CheckODBCReturn reads the handle's records, ClassifyDiagnostics folds them into one class and
 * one text, secrets are masked in that text, and ThrowClassifiedError picks the exception type
 * from the class. A warning takes the same path up to the text, but only when the debug channel is
 * on. Masking comes before logging and throwing, so both get the masked text.
 */
#include "serverdb/errors/odbc_diagnostics.h"

#include "foundation/log/log_line.h"
#include "foundation/templates/message_template.h"
#include "serverdb/errors/odbc_exceptions.h"

namespace {

constexpr std::string_view kNetworkErrorText =
    "General network error. Check your network documentation.";

// The tests run from top to bottom and a later match overrules an earlier one, so their order is
// part of the rule: "08001" with -1013 first becomes ConnectionError, then DXQDatabaseMissing. A
// record that matches nothing keeps the carried class, so an 08S01 followed by a plain 42000 is
// still a connection error.
ODBCErrorClass ClassAfterRecord(ODBCErrorClass carried, const ODBCDiagnosticRecord& record) {
    const std::string_view state = record.state;
    const std::int32_t native = record.nativeError;
    ODBCErrorClass result = carried;
    if (state == "S1T00") {
        result = ODBCErrorClass::TimeOut;
    } else if (state == "08001" || state == "08S01") {
        result = ODBCErrorClass::ConnectionError;
    }
    if (state == "37000" && native == 4060) result = ODBCErrorClass::ConnectionError;
    if ((state == "08004" && native == -30061) || (state == "08001" && native == -1013)) {
        result = ODBCErrorClass::DXQDatabaseMissing;
    }
    if (state == "58031" && native == -1031) result = ODBCErrorClass::DXQDatabaseDirectoryMissing;
    if (state == "01000" && native == 10054) result = ODBCErrorClass::ConnectionError;
    if (state == "40001") result = ODBCErrorClass::Deadlock;
    // These native errors decide whatever the state is: 208 under HY000 is InvalidObject.
    if (native == 922) {
        result = ODBCErrorClass::DatabaseRestoring;
    } else if (native == 208) {
        result = ODBCErrorClass::InvalidObject;
    } else if (native == -30081) {
        result = ODBCErrorClass::ConnectionError;
    }
    // Tested last, so this text wins over both state and native error.
    if (record.message.find(kNetworkErrorText) != std::string::npos) {
        result = ODBCErrorClass::ConnectionError;
    }
    return result;
}

// A driver that ran out of memory may have none left for its message: the state alone
// then says what happened, in words.
std::string_view MessageOf(const ODBCDiagnosticRecord& record) {
    if (!record.message.empty()) return record.message;
    if (record.state == "S1001" || record.state == "HY001") {
        return "Memory allocation error: the ODBC driver could not get the memory it needed";
    }
    return "The ODBC driver gave no message";
}

void HideSecrets(std::string& text, std::initializer_list<std::string_view> secrets) {
    for (const std::string_view secret : secrets) {
        // An empty secret would match at every position.
        if (secret.empty()) continue;
        // The search resumes after the eight asterisks just written, so a secret made of asterisks
        // is not found in its own mask again and the loop ends.
        for (std::size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + 8)) {
            text.replace(at, secret.size(), "********");
        }
    }
}

ODBCDiagnosis Diagnose(SQLHANDLE handle, SQLSMALLINT handleType,
                       std::initializer_list<std::string_view> secrets) {
    ODBCDiagnosis diagnosis;
    // Without a handle the diagnosis stays Generic with an empty text.
    if (handle != SQL_NULL_HANDLE) {
        diagnosis = ClassifyDiagnostics(ReadDiagnosticRecords(handleType, handle));
    }
    HideSecrets(diagnosis.text, secrets);
    return diagnosis;
}

}  // namespace

ODBCDiagnosis ClassifyDiagnostics(std::span<const ODBCDiagnosticRecord> records) {
    ODBCDiagnosis diagnosis;
    for (const ODBCDiagnosticRecord& record : records) {
        diagnosis.errorClass = ClassAfterRecord(diagnosis.errorClass, record);
        const std::string error = std::to_string(record.nativeError);
        // The message goes in as an argument, so braces in it, as in "lost {x}", come out
        // unchanged.
        const AutoUString<UTF8> formatted =
            FormatText(LiteralFormatText("{message} ({state}: {error})")
                           .Append(MessageOf(record))
                           .Append(record.state)
                           .Append(error));
        if (!diagnosis.text.empty()) diagnosis.text += '\n';
        diagnosis.text += formatted.view();
    }
    return diagnosis;
}

std::vector<ODBCDiagnosticRecord> ReadDiagnosticRecords(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::vector<ODBCDiagnosticRecord> records;
    // ODBC numbers diagnostic records from 1.
    for (SQLSMALLINT number = 1;; ++number) {
        // Five characters of SQLSTATE and the terminator.
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[8192] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN code = SQLGetDiagRec(handleType, handle, number, state, &native, message,
                                             sizeof message, &length);
        // A message longer than the buffer is cut and reported as SQL_SUCCESS_WITH_INFO; such a
        // record is kept.
        if (code == SQL_NO_DATA || (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO) ||
            state[0] == '\0') {
            break;
        }
        records.push_back({reinterpret_cast<const char*>(state), static_cast<std::int32_t>(native),
                           reinterpret_cast<const char*>(message)});
    }
    return records;
}

void ThrowClassifiedError(const ODBCDiagnosis& diagnosis) {
    const std::string_view text = diagnosis.text;
    switch (diagnosis.errorClass) {
        case ODBCErrorClass::ConnectionError:
            throw DatabaseConnectionError(text);
        case ODBCErrorClass::DXQDatabaseMissing:
            throw DXQDatabaseDoesNotExist(text);
        case ODBCErrorClass::DXQDatabaseDirectoryMissing:
            throw DXQDatabaseDirectoryDoesNotExist(text);
        case ODBCErrorClass::TimeOut:
            throw DatabaseTimeoutExpiredError(text);
        case ODBCErrorClass::Deadlock:
            throw DatabaseDeadlockException(text);
        case ODBCErrorClass::DatabaseRestoring:
            throw DatabaseRestoringError(text);
        case ODBCErrorClass::InvalidObject:
            throw InvalidObjectError(text);
        case ODBCErrorClass::Generic:
            // Falls out to the throw below, so that no path returns from a function declared
            // noreturn, not even for a value outside the enumeration.
            break;
    }
    throw ODBCException(text);
}

void CheckODBCReturn(SQLRETURN code, SQLHANDLE handle, SQLSMALLINT handleType,
                     std::initializer_list<std::string_view> secrets) {
    switch (code) {
        case SQL_SUCCESS:
            return;
        case SQL_SUCCESS_WITH_INFO: {
            // Checked first, so that a warning costs no diagnostic calls when its text would not
            // be logged.
            if (!IsLogChannelEnabled("debug")) return;
            const ODBCDiagnosis diagnosis = Diagnose(handle, handleType, secrets);
            LogLine("debug") << "Successful ODBC call returned:\n" << diagnosis.text;
            return;
        }
        case SQL_ERROR: {
            const ODBCDiagnosis diagnosis = Diagnose(handle, handleType, secrets);
            if (IsLogChannelEnabled("debug")) LogLine("debug") << diagnosis.text;
            // Does not return, so the case needs no break.
            ThrowClassifiedError(diagnosis);
        }
        case SQL_STILL_EXECUTING:
            throw ODBCException("Still Executing");
        case SQL_NEED_DATA:
            throw ODBCException("Need Data");
        case SQL_NO_DATA:
            throw ODBCException("No Data");
        case SQL_INVALID_HANDLE:
            throw ODBCException("Invalid Handle");
        default:
            throw ODBCException("Unknown ODBC Error");
    }
}
