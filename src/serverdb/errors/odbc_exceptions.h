#pragma once
// The exceptions of the server database. Every message begins "Database Error: ". The
// classes that mark expected outcomes (a connection that cannot be had or used, a
// time-out, a missing DXQ database) are also NonDumpableException. Values; any thread.

#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class ODBCException : public ExceptionPL {
public:
    // The message is "Database Error: " and the text.
    explicit ODBCException(std::string_view text);
};

class DatabaseConnectionError : public ODBCException, public NonDumpableException {
public:
    using ODBCException::ODBCException;
};

class DatabaseRestoringError : public DatabaseConnectionError {
public:
    using DatabaseConnectionError::DatabaseConnectionError;
};

class DatabaseNotInitialized : public DatabaseConnectionError {
public:
    DatabaseNotInitialized();
};

class DatabasePartiallyUpgraded : public DatabaseConnectionError {
public:
    DatabasePartiallyUpgraded();
};

// The database's schema version is not the one this program was built for.
class BadDatabaseVersion : public DatabaseConnectionError {
public:
    BadDatabaseVersion(std::string_view actual, std::string_view required);
    const std::string& ActualVersion() const { return actual_; }
    const std::string& RequiredVersion() const { return required_; }

private:
    std::string actual_;
    std::string required_;
};

class NoActionSiteFound : public DatabaseConnectionError {
public:
    NoActionSiteFound();
};

class DatabaseTimeoutExpiredError : public ODBCException, public NonDumpableException {
public:
    using ODBCException::ODBCException;
};

class DXQDatabaseDoesNotExist : public ODBCException, public NonDumpableException {
public:
    using ODBCException::ODBCException;
};

class DXQDatabaseDirectoryDoesNotExist : public ODBCException, public NonDumpableException {
public:
    using ODBCException::ODBCException;
};

class DatabaseDeadlockException : public ODBCException {
public:
    // An empty text is replaced by the standard deadlock message.
    explicit DatabaseDeadlockException(std::string_view text);
};

class InvalidObjectError : public ODBCException {
public:
    using ODBCException::ODBCException;
};

class NothingReturnedFromQuery : public ODBCException {
public:
    NothingReturnedFromQuery();
};

class UnexpectedResultsException : public ODBCException {
public:
    UnexpectedResultsException();
};
