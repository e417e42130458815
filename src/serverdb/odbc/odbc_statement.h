#pragma once
// One statement handle on a connection, freed when the last copy ends. Every SQL text
// is written to the "database" log channel before it is sent (tests read the texts
// there). Return codes go through CheckODBCReturn, which throws the classified
// exception; SQL_NO_DATA is an answer where the operation says so. Used by one thread
// at a time, within the life of its connection.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ODBCStatement {
public:
    explicit ODBCStatement(SQLHDBC connection);

    SQLHSTMT Handle() const { return statement_->handle; }
    void Check(SQLRETURN code) const;

    // False when the driver answers SQL_NO_DATA (nothing affected), else true.
    bool ExecuteDirect(std::string_view sql);
    void Prepare(std::string_view sql);
    void Execute();
    // False past the last row.
    [[nodiscard]] bool Fetch();
    [[nodiscard]] std::int32_t RowCount();
    void CloseCursor();
    void ResetParameters();

    // The whole column of the current row, read in chunks; NULL gives an empty text.
    [[nodiscard]] std::string GetText(SQLUSMALLINT column);
    [[nodiscard]] std::string GetBytes(SQLUSMALLINT column);

private:
    struct OwnedHandle {
        explicit OwnedHandle(SQLHSTMT h) : handle(h) {}
        ~OwnedHandle() { SQLFreeHandle(SQL_HANDLE_STMT, handle); }
        OwnedHandle(const OwnedHandle&) = delete;
        OwnedHandle& operator=(const OwnedHandle&) = delete;
        SQLHSTMT handle;
    };
    std::shared_ptr<OwnedHandle> statement_;
};
