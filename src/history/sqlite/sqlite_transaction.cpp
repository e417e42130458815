/*
 * Ties a SQLite transaction to a C++ scope by running begin, commit and rollback as plain SQL on a
 * borrowed connection. One flag records whether the destructor still has a rollback to do.
 */
#include "history/sqlite/sqlite_transaction.h"

#include "history/sqlite/sqlite_statement.h"

namespace {

const char* BeginText(SQLiteTransactionKind kind) {
    switch (kind) {
        case SQLiteTransactionKind::Immediate:
            return "begin immediate transaction";
        case SQLiteTransactionKind::Exclusive:
            return "begin exclusive transaction";
        case SQLiteTransactionKind::Deferred:
            break;
    }
    return "begin deferred transaction";
}

}  // namespace

SQLiteTransaction::SQLiteTransaction(sqlite3* connection, SQLiteTransactionKind kind)
    : connection_(connection) {
    ExecuteSQLite(connection_, BeginText(kind));
    active_ = true;
}

SQLiteTransaction::~SQLiteTransaction() {
    if (!active_) return;
    active_ = false;
    try {
        ExecuteSQLite(connection_, "rollback transaction");
    } catch (...) {
        // Nothing to do: the library rolls back what is left when the connection closes.
    }
}

void SQLiteTransaction::Commit() {
    ExecuteSQLite(connection_, "commit transaction");
    // Cleared only after the commit succeeded: when it raises, the flag stays set and the
    // destructor tries a rollback.
    active_ = false;
}
