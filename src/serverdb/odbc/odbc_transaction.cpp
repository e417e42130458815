#include "serverdb/odbc/odbc_transaction.h"

#include <sqlext.h>

#include <map>
#include <mutex>

#include "serverdb/errors/odbc_diagnostics.h"

namespace {

// Connections with an open outermost transaction, and whether an inner scope of it
// rolled back.
struct TransactionRegistry {
    std::mutex mutex;
    std::map<SQLHDBC, bool> innerRolledBack;
};

TransactionRegistry& Registry() {
    static TransactionRegistry registry;
    return registry;
}

// Attribute results are not checked: a driver that cannot change them leaves the
// connection as it was, and the statements inside report their own failures.
void SetAutocommit(SQLHDBC connection, SQLULEN mode) {
    (void)SQLSetConnectAttrW(connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(mode),
                             SQL_IS_UINTEGER);
}

void SetIsolation(SQLHDBC connection, SQLUINTEGER level) {
    (void)SQLSetConnectAttrW(connection, SQL_ATTR_TXN_ISOLATION,
                             reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(level)),
                             SQL_IS_UINTEGER);
}

}  // namespace

ODBCTransaction::ODBCTransaction(SQLHDBC connection, SQLUINTEGER isolationLevel)
    : connection_(connection) {
    TransactionRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (registry.innerRolledBack.find(connection) == registry.innerRolledBack.end()) {
        SetAutocommit(connection, SQL_AUTOCOMMIT_OFF);
        registry.innerRolledBack.emplace(connection, false);
        outermost_ = true;
    }
    if (isolationLevel != 0) {
        SQLUINTEGER current = 0;
        (void)SQLGetConnectAttrW(connection, SQL_ATTR_TXN_ISOLATION, &current, SQL_IS_UINTEGER,
                                 nullptr);
        savedIsolation_ = current;
        SetIsolation(connection, isolationLevel);
    }
}

ODBCTransaction::~ODBCTransaction() {
    if (active_) {
        try {
            Rollback();
        } catch (...) {
            // A destructor cannot report; the connection's own state shows the outcome.
        }
    }
    RestoreIsolation();
    if (outermost_) {
        TransactionRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        registry.innerRolledBack.erase(connection_);
    }
}

void ODBCTransaction::Commit() {
    if (!active_) return;
    if (!outermost_) {
        active_ = false;
        return;
    }
    bool innerRolledBack = false;
    {
        TransactionRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        innerRolledBack = registry.innerRolledBack[connection_];
    }
    if (innerRolledBack) {
        Rollback();
        throw ODBCNestedTransactionFailure();
    }
    active_ = false;
    // A server that refuses the commit (a deferred constraint, a lost session) has rolled
    // the work back; that must reach the caller as a failure, not pass as queued work.
    const SQLRETURN code = SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_COMMIT);
    if (!SQL_SUCCEEDED(code)) (void)SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
    SetAutocommit(connection_, SQL_AUTOCOMMIT_ON);
    RestoreIsolation();
    CheckODBCReturn(code, connection_, SQL_HANDLE_DBC);
}

void ODBCTransaction::Rollback() {
    if (!active_) return;
    active_ = false;
    if (outermost_) {
        (void)SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
        SetAutocommit(connection_, SQL_AUTOCOMMIT_ON);
    } else {
        TransactionRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        registry.innerRolledBack[connection_] = true;
    }
    RestoreIsolation();
}

void ODBCTransaction::RestoreIsolation() {
    if (savedIsolation_ == 0) return;
    SetIsolation(connection_, savedIsolation_);
    savedIsolation_ = 0;
}
