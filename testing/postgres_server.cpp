/*
 * Runs a throwaway PostgreSQL server for tests by calling the installed command line programs. A
 * new server copies a cached initdb cluster into its own temporary folder, gets its access rules
 * and is started on a free loopback port. The object that owns the server stops it and deletes the
 * folder; ownership can be moved, or given up by writing a state file, from which another process
 * can attach or stop the server. SQL goes through psql as the superuser.
 */
#include "testing/postgres_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "testing/child_process.h"

namespace testing_support {
namespace {

constexpr const char* kBinaryFolder = "/usr/lib/postgresql/15/bin/";

// A cluster made by initdb, kept under the temporary folder for later test runs and
// made under an exclusive lock, so that concurrent test processes make it once.
std::filesystem::path InitdbCache(bool asPostgresUser) {
    // The effective user id in the name keeps one user's cluster apart from another's. The lock
    // file lies beside the folder, not in it, because the folder may be deleted while the lock is
    // held.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("ferrio-pg15-initdb-" + std::to_string(geteuid()));
    const std::filesystem::path cluster = folder / "data";
    const std::string lockPath = folder.string() + ".lock";
    const int lock = open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock < 0) throw std::system_error(errno, std::generic_category(), "open " + lockPath);
    // Waits until any other holder is done; a process that waited then finds PG_VERSION and skips
    // initdb.
    if (flock(lock, LOCK_EX) != 0) {
        close(lock);
        throw std::system_error(errno, std::generic_category(), "flock " + lockPath);
    }
    try {
        if (!std::filesystem::exists(cluster / "PG_VERSION")) {
            // Clears what an incomplete earlier attempt may have left, since initdb refuses a data
            // folder that is not empty.
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            std::vector<std::string> command = {std::string(kBinaryFolder) + "initdb",
                                                "-D",
                                                cluster.string(),
                                                "-U",
                                                "postgres",
                                                "--auth=trust",
                                                "--no-sync",
                                                "--encoding=UTF8",
                                                "--locale=C"};
            if (asPostgresUser) {
                const passwd* user = getpwnam("postgres");
                if (user == nullptr) {
                    throw std::runtime_error("no \"postgres\" system user: run scripts/setup");
                }
                // initdb runs as "postgres" here and must be able to create "data" inside this
                // folder, which root has just made.
                if (chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
                    throw std::system_error(errno, std::generic_category(),
                                            "chown " + folder.string());
                }
                command.insert(command.begin(), {"runuser", "-u", "postgres", "--"});
            }
            RunProgramChecked(command);
        }
    } catch (...) {
        // Closing the descriptor releases the lock, so a failure does not block the next process.
        close(lock);
        throw;
    }
    close(lock);
    return cluster;
}

std::filesystem::path MakeServerFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ferrio-pg-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    return buffer.data();
}

// The server refuses to run as root; the package's system user then owns its folders.
bool RunsAsPostgresUser() { return geteuid() == 0; }

// As root, {"psql", "-X"} would become {"runuser", "-u", "postgres", "--", "psql", "-X"}; the "--"
// keeps runuser from reading the program's options as its own. For other users the command is
// unchanged.
std::vector<std::string> AsServerUser(std::vector<std::string> command) {
    if (RunsAsPostgresUser()) command.insert(command.begin(), {"runuser", "-u", "postgres", "--"});
    return command;
}

// Immediate mode skips an orderly shutdown, which is enough as the data is deleted next. The
// result is ignored so that a folder whose server is already gone is still removed.
void StopServerIn(const std::filesystem::path& folder) {
    (void)RunProgram(AsServerUser({std::string(kBinaryFolder) + "pg_ctl", "-D",
                                   (folder / "data").string(), "-m", "immediate", "-w", "stop"}));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// What WriteStateAndDetach records: the port, then the server's folder.
struct ServerState {
    int port = 0;
    std::filesystem::path folder;
};

std::optional<ServerState> ReadServerState(const std::filesystem::path& stateFile) {
    std::ifstream in(stateFile);
    ServerState state;
    std::string folder;
    // The text "54321", a line end and "/tmp/ferrio-pg-abc" give port 54321 and that folder.
    // Skipping white space steps over the first line end, and getline keeps spaces inside the
    // path. A missing file fails at the port and gives nullopt.
    if (!(in >> state.port) || !std::getline(in >> std::ws, folder) || folder.empty()) {
        return std::nullopt;
    }
    state.folder = folder;
    return state;
}

// Starts on a port taken by someone else in the meantime fail; a few fresh ports make
// that race practically harmless.
constexpr int kStartAttempts = 4;

}  // namespace

PostgresServer::PostgresServer() : folder_(MakeServerFolder()), port_(FreeLoopbackPort()) {
    const std::filesystem::path dataFolder = folder_ / "data";
    if (!std::filesystem::exists(std::string(kBinaryFolder) + "initdb")) {
        throw std::runtime_error(std::string("PostgreSQL 15 is not installed (no ") +
                                 kBinaryFolder + "initdb): run scripts/setup");
    }
    if (RunsAsPostgresUser()) {
        const passwd* user = getpwnam("postgres");
        if (user == nullptr)
            throw std::runtime_error("no \"postgres\" system user: run scripts/setup");
        // mkdtemp makes the folder accessible to its owner only, so the server's user must own it
        // to work in it.
        if (chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0) {
            throw std::system_error(errno, std::generic_category(), "chown " + folder_.string());
        }
    }
    // initdb takes seconds, so its result is kept once per user and copied.
    const std::filesystem::path cluster = InitdbCache(RunsAsPostgresUser());
    // The target must not exist yet, or cp would put the cluster inside it. The -a option keeps
    // the file modes, and PostgreSQL refuses a data folder with too open permissions.
    RunProgramChecked(AsServerUser({"cp", "-a", cluster.string(), dataFolder.string()}));
    {
        // Loopback only: the superuser is trusted, every other role logs in with its
        // password, so that tests of credentials see them checked.
        std::ofstream hba(dataFolder / "pg_hba.conf");
        // Replaces the file initdb made. PostgreSQL uses the first line that matches, so the
        // superuser's line must come before the one for all roles.
        hba << "local all postgres trust\n"
               "host all postgres 127.0.0.1/32 trust\n"
               "host all all 127.0.0.1/32 scram-sha-256\n";
    }
    // The port was free when it was chosen, but another test's connection may take it
    // before the server binds it: a start that fails tries again on another port.
    for (int attempt = 1;; ++attempt) {
        // The Unix socket goes into the server's own folder, away from other servers' sockets.
        // Turning off fsync and its companions gives up crash safety for speed.
        const std::string options = "-p " + std::to_string(port_) + " -k " + folder_.string() +
                                    " -c listen_addresses=127.0.0.1 -c fsync=off"
                                    " -c synchronous_commit=off -c full_page_writes=off"
                                    " -c max_connections=300";
        try {
            RunProgramChecked(AsServerUser(
                {std::string(kBinaryFolder) + "pg_ctl", "-D", dataFolder.string(), "-l",
                 (folder_ / "server.log").string(), "-o", options, "-w", "-t", "60", "start"}));
            return;
        } catch (const std::runtime_error&) {
            // Attempts 1 to 3 go on with a new port and the fourth gives up. It has to clean up by
            // itself, because the destructor does not run for an object whose constructor throws.
            if (attempt == kStartAttempts) {
                StopServerIn(folder_);
                throw;
            }
            port_ = FreeLoopbackPort();
        }
    }
}

// For a server that someone else started: destroying this object leaves it running.
PostgresServer::PostgresServer(std::filesystem::path folder, int port)
    : folder_(std::move(folder)), port_(port), owned_(false) {}

PostgresServer::PostgresServer(PostgresServer&& other) noexcept
    : folder_(std::move(other.folder_)), port_(other.port_), owned_(other.owned_) {
    // Only one object may own the server, or the moved-from one would stop it on destruction.
    other.owned_ = false;
}

PostgresServer::~PostgresServer() {
    if (owned_) StopServerIn(folder_);
}

PostgresServer PostgresServer::Attach(const std::filesystem::path& stateFile) {
    const std::optional<ServerState> state = ReadServerState(stateFile);
    if (!state) throw std::runtime_error("no PostgreSQL server state in " + stateFile.string());
    PostgresServer server(state->folder, state->port);
    (void)server.RunSql("postgres", "SELECT 1");
    return server;
}

void PostgresServer::WriteStateAndDetach(const std::filesystem::path& stateFile) {
    std::filesystem::create_directories(stateFile.parent_path());
    std::ofstream state(stateFile, std::ios::trunc);
    state << port_ << '\n' << folder_.string() << '\n';
    // Closing first flushes the stream, so the check below also sees a failed write. Ownership is
    // given up only after that: if this throws, the destructor still stops the server.
    state.close();
    if (!state) throw std::runtime_error("cannot write " + stateFile.string());
    owned_ = false;
}

// Does nothing harmful without a state file, so a start can call it unconditionally.
void PostgresServer::StopFromState(const std::filesystem::path& stateFile) {
    if (const std::optional<ServerState> state = ReadServerState(stateFile)) {
        StopServerIn(state->folder);
    }
    std::error_code ignored;
    std::filesystem::remove(stateFile, ignored);
}

std::vector<std::string> PostgresServer::PsqlCommand(std::string_view database) const {
    return {std::string(kBinaryFolder) + "psql",
            "-X",
            "-q",
            "-h",
            "127.0.0.1",
            "-p",
            std::to_string(port_),
            "-U",
            "postgres",
            "-v",
            "ON_ERROR_STOP=1",
            "-d",
            std::string(database)};
}

std::string PostgresServer::RunSql(std::string_view database, std::string_view sql) const {
    std::vector<std::string> command = PsqlCommand(database);
    // -At prints bare rows without headers or padding, so "SELECT 1" prints just "1".
    command.insert(command.end(), {"-At", "-c", std::string(sql)});
    return RunProgramChecked(command);
}

void PostgresServer::RunSqlFile(std::string_view database,
                                const std::filesystem::path& file) const {
    std::vector<std::string> command = PsqlCommand(database);
    command.insert(command.end(), {"-f", file.string()});
    RunProgramChecked(command);
}

void PostgresServer::CreateDatabase(std::string_view name) const {
    // The double quotes keep the name's letter case, which PostgreSQL would otherwise fold to
    // lower case.
    RunSql("postgres", "CREATE DATABASE \"" + std::string(name) + "\"");
}

void PostgresServer::CreateServerTemplate() const {
    CreateDatabase(kServerTemplateDatabase);
    // The schema is found beside this source file through the path compiled in, so the source tree
    // must still be there at run time.
    RunSqlFile(kServerTemplateDatabase,
               std::filesystem::path(__FILE__).parent_path() / "server_database_schema.sql");
}

int FreeLoopbackPort() {
    const int socketDescriptor = socket(AF_INET, SOCK_STREAM, 0);
    if (socketDescriptor < 0) throw std::system_error(errno, std::generic_category(), "socket");
    // The zeroed address leaves the port at 0, which asks the system to choose one; getsockname
    // then tells which. The socket is closed before returning, so the port is free but not
    // reserved.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok =
        bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(socketDescriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(socketDescriptor);
    if (!ok) throw std::runtime_error("no free loopback port for PostgreSQL");
    return ntohs(address.sin_port);
}

PostgresServer& SharedPostgresServer() {
    // Runs once, on first use. An empty variable counts as unset. An attached server is left
    // running at exit, while one started here is stopped when the static object is destroyed.
    static PostgresServer server = [] {
        const char* stateFile = std::getenv(kSharedServerVariable);
        if (stateFile != nullptr && *stateFile != '\0') return PostgresServer::Attach(stateFile);
        PostgresServer own;
        own.CreateServerTemplate();
        return own;
    }();
    return server;
}

}  // namespace testing_support
