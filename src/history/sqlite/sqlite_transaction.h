#pragma once
// A transaction scope on one connection: construction begins the transaction, Commit
// commits it, and destruction without Commit rolls it back, dropping any failure of the
// rollback so that the destructor never throws. The connection must outlive the scope;
// one thread at a time. Begin and Commit raise SQLite::Error.

#include <cstdint>

struct sqlite3;

enum class SQLiteTransactionKind : std::int32_t { Deferred = 0, Immediate = 1, Exclusive = 2 };

class SQLiteTransaction {
public:
    SQLiteTransaction(sqlite3* connection, SQLiteTransactionKind kind);
    ~SQLiteTransaction();
    SQLiteTransaction(const SQLiteTransaction&) = delete;
    SQLiteTransaction& operator=(const SQLiteTransaction&) = delete;

    void Commit();

private:
    sqlite3* connection_;
    bool active_ = false;
};
