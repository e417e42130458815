/*
 * Checks the error classification without a database: records are written by hand and passed to
 * ClassifyDiagnostics, and return codes are passed to CheckODBCReturn with a null handle, so no
 * driver is called. Further tests follow each class to the exception type that
 * ThrowClassifiedError throws and compare the message texts. Larger sets of cases are tables run
 * in a loop, with a trace that names the failing row.
 */
#include "serverdb/errors/odbc_diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "serverdb/errors/odbc_exceptions.h"

namespace {

using Records = std::vector<ODBCDiagnosticRecord>;

// Rows with two records show the carrying: a plain second record keeps the class of the first,
// while one with a rule of its own replaces it, even a ConnectionError by TimeOut.
TEST(ODBCDiagnosticsTest, ClassOfTheRecordsCarriedFromRecordToRecord) {
    struct Case {
        const char* name;
        Records records;
        ODBCErrorClass expected;
    };
    // Near misses fix the exact conditions: 37000 counts with native error 4060 but not with 4061,
    // and 08001 with 101 is a refused connection while 08001 with -1013 is a missing DXQ database.
    const Case cases[] = {
        {"no records", {}, ODBCErrorClass::Generic},
        {"syntax error", {{"42000", 102, "Syntax"}}, ODBCErrorClass::Generic},
        {"time-out", {{"S1T00", 0, "t"}}, ODBCErrorClass::TimeOut},
        {"refused connection", {{"08001", 101, "c"}}, ODBCErrorClass::ConnectionError},
        {"lost link carried",
         {{"08S01", 0, "a"}, {"42000", 0, "b"}},
         ODBCErrorClass::ConnectionError},
        {"login to a missing database", {{"37000", 4060, "x"}}, ODBCErrorClass::ConnectionError},
        {"37000 with another error", {{"37000", 4061, "x"}}, ODBCErrorClass::Generic},
        {"DXQ database missing", {{"08004", -30061, "x"}}, ODBCErrorClass::DXQDatabaseMissing},
        {"DXQ database missing by 08001",
         {{"08001", -1013, "x"}},
         ODBCErrorClass::DXQDatabaseMissing},
        {"DXQ folder missing",
         {{"58031", -1031, "x"}},
         ODBCErrorClass::DXQDatabaseDirectoryMissing},
        {"reset connection",
         {{"01000", 10054, "x"}, {"HY000", 0, "y"}},
         ODBCErrorClass::ConnectionError},
        {"deadlock", {{"40001", 1205, "x"}}, ODBCErrorClass::Deadlock},
        {"restoring", {{"42000", 922, "x"}}, ODBCErrorClass::DatabaseRestoring},
        {"invalid object whatever the state", {{"HY000", 208, "x"}}, ODBCErrorClass::InvalidObject},
        {"invalid object, then a refused connection",
         {{"42S02", 208, "x"}, {"08001", 0, "y"}},
         ODBCErrorClass::ConnectionError},
        {"DXQ communication error", {{"40003", -30081, "x"}}, ODBCErrorClass::ConnectionError},
        {"network error text",
         {{"HY000", 0, "[x] General network error. Check your network documentation."}},
         ODBCErrorClass::ConnectionError},
        {"time-out overrides a carried connection error",
         {{"08S01", 0, "a"}, {"S1T00", 0, "b"}},
         ODBCErrorClass::TimeOut},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClassifyDiagnostics(row.records).errorClass, row.expected);
    }
}

TEST(ODBCDiagnosticsTest, TextJoinsTheRecordsByLineFeeds) {
    EXPECT_EQ(ClassifyDiagnostics(Records{{"42000", 102, "Syntax"}}).text, "Syntax (42000: 102)");
    // The braces in "lost {x}" must survive, as the message is an argument and not part of the
    // template. The line feed stands between records only, with none at the end.
    EXPECT_EQ(ClassifyDiagnostics(Records{{"08S01", -1, "lost {x}"}, {"42000", 7, "then"}}).text,
              "lost {x} (08S01: -1)\nthen (42000: 7)");
}

// A driver without memory gives no message: the state is said in words, never left blank.
TEST(ODBCDiagnosticsTest, ARecordWithoutAMessageIsToldByItsState) {
    struct Case {
        const char* name;
        ODBCDiagnosticRecord record;
        std::string text;
    };
    // S1001 is the ODBC 2 form of HY001, and both get the memory text. The last row has the same
    // state with a message, which then wins over the built-in words.
    const Case cases[] = {
        {"memory, ODBC 2",
         {"S1001", 4, ""},
         "Memory allocation error: the ODBC driver could not get the memory it needed (S1001: 4)"},
        {"memory, ODBC 3",
         {"HY001", 0, ""},
         "Memory allocation error: the ODBC driver could not get the memory it needed (HY001: 0)"},
        {"another state", {"HY000", 7, ""}, "The ODBC driver gave no message (HY000: 7)"},
        {"a message of the driver's own",
         {"S1001", 4, "[drv] Out of memory"},
         "[drv] Out of memory (S1001: 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ODBCDiagnosis diagnosis = ClassifyDiagnostics(Records{c.record});
        EXPECT_EQ(diagnosis.text, c.text);
        try {
            ThrowClassifiedError(diagnosis);
        } catch (const ODBCException& error) {
            EXPECT_EQ(error.GetMessageText(), "Database Error: " + c.text);
        }
    }
}

TEST(ODBCDiagnosticsTest, EachClassThrowsItsExceptionWithThePrefixedText) {
    struct Case {
        ODBCErrorClass errorClass;
        // A type_info object cannot be copied, so the table holds references.
        const std::type_info& type;
    };
    const Case cases[] = {
        {ODBCErrorClass::Generic, typeid(ODBCException)},
        {ODBCErrorClass::ConnectionError, typeid(DatabaseConnectionError)},
        {ODBCErrorClass::DXQDatabaseMissing, typeid(DXQDatabaseDoesNotExist)},
        {ODBCErrorClass::DXQDatabaseDirectoryMissing, typeid(DXQDatabaseDirectoryDoesNotExist)},
        {ODBCErrorClass::TimeOut, typeid(DatabaseTimeoutExpiredError)},
        {ODBCErrorClass::Deadlock, typeid(DatabaseDeadlockException)},
        {ODBCErrorClass::DatabaseRestoring, typeid(DatabaseRestoringError)},
        {ODBCErrorClass::InvalidObject, typeid(InvalidObjectError)},
    };
    for (const Case& row : cases) {
        // Cast so that the trace has a number to print: 0 is Generic, 7 is InvalidObject.
        SCOPED_TRACE(static_cast<int>(row.errorClass));
        try {
            ThrowClassifiedError({row.errorClass, "text (1: 2)"});
            ADD_FAILURE() << "no exception";
        } catch (const ODBCException& error) {
            // The handler catches by reference to the base, and typeid on such a reference gives
            // the type actually thrown; comparing it finds a class mapped to a sibling or to the
            // base.
            EXPECT_EQ(typeid(error), row.type);
            EXPECT_EQ(error.GetMessageText(), "Database Error: text (1: 2)");
        }
    }
}

TEST(ODBCDiagnosticsTest, MessagesOfTheFixedExceptions) {
    // Given an empty text, this exception still has a full sentence as its message.
    EXPECT_EQ(DatabaseDeadlockException("").GetMessageText(),
              "Database Error: A database transaction encountered a deadlock and has been "
              "terminated.");
    EXPECT_EQ(NothingReturnedFromQuery().GetMessageText(),
              "Database Error: A database query unexpectedly failed to return any results.");
    EXPECT_EQ(UnexpectedResultsException().GetMessageText(),
              "Database Error: A database query unexpectedly returned too many results.");
    EXPECT_EQ(DatabaseNotInitialized().GetMessageText(),
              "Database Error: The database is not initialized.");
    EXPECT_EQ(DatabasePartiallyUpgraded().GetMessageText(),
              "Database Error: The database has been partially upgraded and is not in a "
              "consistent status.");
    EXPECT_EQ(NoActionSiteFound().GetMessageText(),
              "Database Error: The action site has not been created.");
    // Expected outcomes write no crash report.
    const auto isNonDumpable = [](const DebuggableException& e) {
        // The cast starts from the common base and yields null when the exception is not also a
        // NonDumpableException.
        return dynamic_cast<const NonDumpableException*>(&e) != nullptr;
    };
    EXPECT_TRUE(isNonDumpable(DatabaseNotInitialized()));
    EXPECT_TRUE(isNonDumpable(DatabaseTimeoutExpiredError("x")));
    // An invalid object and an unclassified error stay dumpable, unlike the time-out above.
    EXPECT_FALSE(isNonDumpable(InvalidObjectError("x")));
    EXPECT_FALSE(isNonDumpable(ODBCException("x")));
}

TEST(ODBCDiagnosticsTest, ReturnCodesWithoutDiagnostics) {
    struct Case {
        SQLRETURN code;
        const char* expectedMessage;  // nullptr: returns
    };
    // With a null handle there are no records to read, so SQL_ERROR ends as Generic with an empty
    // text and leaves only the prefix. No case of the switch names 42, so it reaches the default.
    const Case cases[] = {
        {SQL_SUCCESS, nullptr},
        {SQL_SUCCESS_WITH_INFO, nullptr},
        {SQL_ERROR, "Database Error: "},
        {SQL_STILL_EXECUTING, "Database Error: Still Executing"},
        {SQL_NEED_DATA, "Database Error: Need Data"},
        {SQL_NO_DATA, "Database Error: No Data"},
        {SQL_INVALID_HANDLE, "Database Error: Invalid Handle"},
        {42, "Database Error: Unknown ODBC Error"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        if (row.expectedMessage == nullptr) {
            // The handle type can be 0 because it is not looked at when the handle is null.
            EXPECT_NO_THROW(CheckODBCReturn(row.code, SQL_NULL_HANDLE, 0));
            continue;
        }
        try {
            CheckODBCReturn(row.code, SQL_NULL_HANDLE, 0);
            ADD_FAILURE() << "no exception";
        } catch (const ODBCException& error) {
            // ODBCException itself is expected, not a derived class that the handler would also
            // catch.
            EXPECT_EQ(typeid(error), typeid(ODBCException));
            EXPECT_EQ(error.GetMessageText(), row.expectedMessage);
        }
    }
}

}  // namespace
