#pragma once
// A transaction scope on one connection; scopes nest. The outermost scope switches
// autocommit off and commits or rolls back everything; an inner scope's Commit only
// ends it, and an inner scope that ends uncommitted marks the whole transaction, so
// that the outermost Commit rolls back and throws ODBCNestedTransactionFailure. A scope
// ending uncommitted rolls back. An isolation level (an SQL_ATTR_TXN_ISOLATION value,
// 0 to keep the current one) is set for the scope and restored at its end. A commit the
// server refuses throws the classified ODBC error, the work rolled back. Scopes of
// one connection belong to one thread; the registry of open transactions is shared.

#include <sql.h>

#include "foundation/base/debuggable_exception.h"

class ODBCNestedTransactionFailure : public DebuggableException {};

class ODBCTransaction {
public:
    explicit ODBCTransaction(SQLHDBC connection, SQLUINTEGER isolationLevel = 0);
    ~ODBCTransaction();
    ODBCTransaction(const ODBCTransaction&) = delete;
    ODBCTransaction& operator=(const ODBCTransaction&) = delete;

    void Commit();

private:
    void Rollback();
    void RestoreIsolation();

    SQLHDBC connection_;
    bool active_ = true;
    bool outermost_ = false;
    SQLUINTEGER savedIsolation_ = 0;
};
