/*
 * Builds the message texts of the database exceptions and registers each class so that it can be
 * captured on one thread and thrown again on another. The constructors here pass bare text up to
 * ODBCException, the one place where the prefix is added. Registration happens as the initializer
 * of a namespace-scope constant, so no call is needed; a new exception class needs its own entry
 * in that list, after its base.
 */
#include "serverdb/errors/odbc_exceptions.h"

#include "foundation/templates/message_template.h"
#include "foundation/threads/caught_exception.h"

namespace {

// A failure on a worker (the interactive mode's operation) reaches its caller as its own
// class, so that an expected one stays NonDumpableException there. Bases first.
const bool g_transportable = (MakeExceptionTransportable<ODBCException>(),
                              MakeExceptionTransportable<DatabaseConnectionError>(),
                              MakeExceptionTransportable<DatabaseRestoringError>(),
                              MakeExceptionTransportable<DatabaseNotInitialized>(),
                              MakeExceptionTransportable<DatabasePartiallyUpgraded>(),
                              MakeExceptionTransportable<BadDatabaseVersion>(),
                              MakeExceptionTransportable<NoActionSiteFound>(),
                              MakeExceptionTransportable<DatabaseTimeoutExpiredError>(),
                              MakeExceptionTransportable<DXQDatabaseDoesNotExist>(),
                              MakeExceptionTransportable<DXQDatabaseDirectoryDoesNotExist>(),
                              MakeExceptionTransportable<DatabaseDeadlockException>(),
                              MakeExceptionTransportable<InvalidObjectError>(),
                              MakeExceptionTransportable<NothingReturnedFromQuery>(),
                              MakeExceptionTransportable<UnexpectedResultsException>(), true);

// Copies the text into a new string, so the caller's view need not outlive the call. "lost"
// becomes "Database Error: lost", and an empty text leaves the bare prefix.
std::string PrefixedText(std::string_view text) {
    return std::string("Database Error: ").append(text);
}

}  // namespace

ODBCException::ODBCException(std::string_view text)
    : ExceptionPL(UTF8Message{PrefixedText(text)}) {}

DatabaseNotInitialized::DatabaseNotInitialized()
    : DatabaseConnectionError("The database is not initialized.") {}

DatabasePartiallyUpgraded::DatabasePartiallyUpgraded()
    : DatabaseConnectionError(
          "The database has been partially upgraded and is not in a consistent status.") {}

// The values are appended in the order of their placeholders, actual before required. The
// formatted temporary lives until the base constructor returns, so its view stays valid there.
// Both values are also copied into members, so the accessors don't depend on the caller's buffers.
BadDatabaseVersion::BadDatabaseVersion(std::string_view actual, std::string_view required)
    : DatabaseConnectionError(
          FormatText(LiteralFormatText("The database being connected to has a database version "
                                       "of '{actual}', and this application requires a "
                                       "database version of '{required}'.")
                         .Append(actual)
                         .Append(required))
              .view()),
      actual_(actual),
      required_(required) {}

NoActionSiteFound::NoActionSiteFound()
    : DatabaseConnectionError("The action site has not been created.") {}

// Only an empty text selects the standard message; a text of blanks is kept as it is. The choice
// is made before the prefix is added, so both outcomes carry it.
DatabaseDeadlockException::DatabaseDeadlockException(std::string_view text)
    : ODBCException(text.empty() ? std::string_view("A database transaction encountered a "
                                                    "deadlock and has been terminated.")
                                 : text) {}

NothingReturnedFromQuery::NothingReturnedFromQuery()
    : ODBCException("A database query unexpectedly failed to return any results.") {}

UnexpectedResultsException::UnexpectedResultsException()
    : ODBCException("A database query unexpectedly returned too many results.") {}
