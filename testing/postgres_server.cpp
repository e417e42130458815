#include "testing/postgres_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "testing/child_process.h"

namespace testing_support {
namespace {

constexpr const char* kBinaryFolder = "/usr/lib/postgresql/15/bin/";

int FreeLoopbackPort() {
    const int socketDescriptor = socket(AF_INET, SOCK_STREAM, 0);
    if (socketDescriptor < 0) throw std::system_error(errno, std::generic_category(), "socket");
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

std::filesystem::path MakeServerFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ferrio-pg-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    return buffer.data();
}

}  // namespace

PostgresServer::PostgresServer() : folder_(MakeServerFolder()), port_(FreeLoopbackPort()) {
    dataFolder_ = folder_ / "data";
    if (!std::filesystem::exists(std::string(kBinaryFolder) + "initdb")) {
        throw std::runtime_error(std::string("PostgreSQL 15 is not installed (no ") + kBinaryFolder +
                                 "initdb): run scripts/setup");
    }
    // The server refuses to run as root; the package's system user owns the folder.
    asPostgresUser_ = geteuid() == 0;
    if (asPostgresUser_) {
        const passwd* user = getpwnam("postgres");
        if (user == nullptr) throw std::runtime_error("no \"postgres\" system user: run scripts/setup");
        if (chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0) {
            throw std::system_error(errno, std::generic_category(), "chown " + folder_.string());
        }
    }
    auto asServerUser = [this](std::vector<std::string> command) {
        if (asPostgresUser_) command.insert(command.begin(), {"runuser", "-u", "postgres", "--"});
        return command;
    };
    RunProgramChecked(asServerUser({std::string(kBinaryFolder) + "initdb", "-D",
                                    dataFolder_.string(), "-U", "postgres", "--auth=trust",
                                    "--no-sync", "--encoding=UTF8", "--locale=C"}));
    {
        // Loopback only, and every login by password except the superuser's: roles
        // without a password are made for trust-style tests by the schema itself.
        std::ofstream hba(dataFolder_ / "pg_hba.conf");
        hba << "local all postgres trust\n"
               "host all postgres 127.0.0.1/32 trust\n"
               "host all all 127.0.0.1/32 scram-sha-256\n";
    }
    const std::string options = "-p " + std::to_string(port_) + " -k " + folder_.string() +
                                " -c listen_addresses=127.0.0.1 -c fsync=off"
                                " -c synchronous_commit=off -c full_page_writes=off";
    RunProgramChecked(asServerUser({std::string(kBinaryFolder) + "pg_ctl", "-D",
                                    dataFolder_.string(), "-l", (folder_ / "server.log").string(),
                                    "-o", options, "-w", "-t", "60", "start"}));
}

PostgresServer::~PostgresServer() {
    std::vector<std::string> command = {std::string(kBinaryFolder) + "pg_ctl", "-D",
                                        dataFolder_.string(), "-m", "immediate", "-w", "stop"};
    if (asPostgresUser_) command.insert(command.begin(), {"runuser", "-u", "postgres", "--"});
    (void)RunProgram(command);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> PostgresServer::PsqlCommand(std::string_view database) const {
    return {std::string(kBinaryFolder) + "psql", "-X", "-q", "-h", "127.0.0.1", "-p",
            std::to_string(port_), "-U", "postgres", "-v", "ON_ERROR_STOP=1", "-d",
            std::string(database)};
}

std::string PostgresServer::RunSql(std::string_view database, std::string_view sql) const {
    std::vector<std::string> command = PsqlCommand(database);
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
    RunSql("postgres", "CREATE DATABASE \"" + std::string(name) + "\"");
}

PostgresServer& SharedPostgresServer() {
    static PostgresServer server;
    return server;
}

}  // namespace testing_support
