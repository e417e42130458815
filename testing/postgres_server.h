#pragma once
// A PostgreSQL server for the tests: a cluster in a temporary folder, copied from one
// initdb result kept per user (initdb runs as the "postgres" system user when the tests
// run as root, as does the server), listening on 127.0.0.1 only at a port the OS picked,
// without fsync. The superuser "postgres" is trusted; other roles log in with their
// passwords. Failing to start it throws std::runtime_error with the tools' output: the
// packages come from scripts/setup. One thread at a time.
//
// A test run shares one server: the CTest fixture (postgres_fixture_main.cpp) starts it
// and names its state file in kSharedServerVariable; SharedPostgresServer() reaches that
// server, or starts one of its own for a test binary run by hand. Either way the server
// holds kServerTemplateDatabase, which every test process copies into a database of its
// own.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The environment variable naming the shared server's state file.
inline constexpr const char* kSharedServerVariable = "FERRIO_TEST_POSTGRES";
// The database with the fixture schema from which each test process copies its own.
inline constexpr std::string_view kServerTemplateDatabase = "ferrio_server_template";

class PostgresServer {
public:
    // Starts a server of its own, which the destructor stops and removes.
    PostgresServer();
    // Reaches the running server that a state file (WriteStateAndDetach) describes; the
    // destructor leaves it running. Throws std::runtime_error when it does not answer.
    static PostgresServer Attach(const std::filesystem::path& stateFile);
    ~PostgresServer();
    PostgresServer(PostgresServer&& other) noexcept;
    PostgresServer& operator=(PostgresServer&&) = delete;
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    int Port() const { return port_; }
    // Records the port and folder for Attach and StopFromState, and leaves the server
    // running when this object goes.
    void WriteStateAndDetach(const std::filesystem::path& stateFile);
    // Stops the server that a state file describes and removes its folder and the file;
    // a missing file or a server gone already is no error.
    static void StopFromState(const std::filesystem::path& stateFile);

    // Runs SQL through psql as the superuser on the database; throws on any error.
    std::string RunSql(std::string_view database, std::string_view sql) const;
    void RunSqlFile(std::string_view database, const std::filesystem::path& file) const;
    // A new, empty database owned by the superuser.
    void CreateDatabase(std::string_view name) const;
    // Makes kServerTemplateDatabase with the fixture schema of the server database.
    void CreateServerTemplate() const;
    // The psql command line, up to and including the database name, for timing runs.
    std::vector<std::string> PsqlCommand(std::string_view database) const;

private:
    PostgresServer(std::filesystem::path folder, int port);

    std::filesystem::path folder_;
    int port_ = 0;
    bool owned_ = true;
};

// The run's shared server (see above), alive until process exit.
PostgresServer& SharedPostgresServer();

// A port on 127.0.0.1 that nothing listened on when it was asked for.
int FreeLoopbackPort();

}  // namespace testing_support
