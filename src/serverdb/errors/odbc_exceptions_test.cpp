/*
 * Checks that database exceptions keep their class, message and non-dumpable mark when captured
 * and thrown again from a holder. One helper carries an exception through the holder and records
 * what arrives; the other compares that record with the original for each class in turn. Both
 * halves run on the test's own thread.
 */
#include "serverdb/errors/odbc_exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/threads/caught_exception.h"

namespace {

struct Arrival {
    std::string typeName;
    std::string message;
    bool nonDumpable = false;
};

// The exception as a worker's caller sees it: captured where it was thrown, thrown
// again from the holder.
template <typename Error>
Arrival CarriedAcross(const Error& error) {
    std::unique_ptr<CaughtException> holder;
    try {
        // This throws a copy of the static type Error, so the helper must be called with the
        // concrete class; a base reference would slice the exception.
        throw error;
    } catch (...) {
        holder = CaptureCurrentException();
    }
    // If Rethrow came back without throwing, the record would stay empty and the type name
    // comparison would fail.
    Arrival arrival;
    try {
        holder->Rethrow();
    } catch (const DebuggableException& carried) {
        arrival.typeName = ExceptionTypeName(carried);
        arrival.message = carried.GetMessageText();
        // The mark is a second base beside ODBCException, so only a dynamic cast across the object
        // can find it.
        arrival.nonDumpable = dynamic_cast<const NonDumpableException*>(&carried) != nullptr;
    }
    return arrival;
}

template <typename... Errors>
void ExpectEachCarriedAsItself(const Errors&... errors) {
    auto check = [](const auto& error) {
        SCOPED_TRACE(ExceptionTypeName(error));
        const Arrival arrival = CarriedAcross(error);
        EXPECT_EQ(arrival.typeName, ExceptionTypeName(error));
        EXPECT_EQ(arrival.message, error.GetMessageText());
        EXPECT_EQ(arrival.nonDumpable,
                  dynamic_cast<const NonDumpableException*>(&error) != nullptr);
    };
    (check(errors), ...);
}

// An expected database failure on a worker must stay one for the crash-report guard.
TEST(ODBCExceptionsTest, EveryClassCrossesThreadsAsItself) {
    ExpectEachCarriedAsItself(
        ODBCException("text"), DatabaseConnectionError("lost"), DatabaseRestoringError("restoring"),
        DatabaseNotInitialized(), DatabasePartiallyUpgraded(),
        BadDatabaseVersion("Razazirevu 9.105", "Razazirevu 9.106"), NoActionSiteFound(),
        DatabaseTimeoutExpiredError("late"), DXQDatabaseDoesNotExist("no database"),
        DXQDatabaseDirectoryDoesNotExist("no folder"), DatabaseDeadlockException(""),
        InvalidObjectError("no table"), NothingReturnedFromQuery(), UnexpectedResultsException());
}

}  // namespace
