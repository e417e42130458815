#pragma once
// A PostgreSQL server for the tests of one process: a cluster in a temporary folder,
// copied from one initdb result kept per user (initdb runs as the "postgres" system
// user when the tests run as root, as does the server), listening on 127.0.0.1 only at
// a port the OS picked, without fsync. The superuser "postgres" is trusted; other roles
// log in with their passwords. SharedPostgresServer starts it on
// first use and stops it, removing its folder, at process exit. Failing to start it
// throws std::runtime_error with the tools' output: the packages come from
// scripts/setup. One thread at a time.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    int Port() const { return port_; }
    // Runs SQL through psql as the superuser on the database; throws on any error.
    std::string RunSql(std::string_view database, std::string_view sql) const;
    void RunSqlFile(std::string_view database, const std::filesystem::path& file) const;
    // A new, empty database owned by the superuser.
    void CreateDatabase(std::string_view name) const;
    // The psql command line, up to and including the database name, for timing runs.
    std::vector<std::string> PsqlCommand(std::string_view database) const;

private:
    std::filesystem::path folder_;
    std::filesystem::path dataFolder_;
    int port_ = 0;
    bool asPostgresUser_ = false;
};

PostgresServer& SharedPostgresServer();

// A port on 127.0.0.1 that nothing listened on when it was asked for.
int FreeLoopbackPort();

}  // namespace testing_support
