/*
 * Builds a private ODBC configuration on disk and points the process's driver manager at it. The
 * constructor finds the driver libraries, writes both ini files and sets the environment variables
 * last, so these name files that exist. Data sources are kept in a map, and every addition writes
 * odbc.ini again from that map.
 */
#include "testing/odbc_environment.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace testing_support {
namespace {

constexpr const char* kDriverFolder = "/usr/lib/x86_64-linux-gnu/odbc/";

// Checks for the library up front, so that a missing package is named here instead of surfacing as
// a driver manager error at connect time.
std::string DriverLibrary(std::string_view file, std::string_view package) {
    const std::string path = std::string(kDriverFolder) + std::string(file);
    if (!std::filesystem::exists(path)) {
        throw std::runtime_error("ODBC driver " + path + " is missing (package " +
                                 std::string(package) + "): run scripts/setup");
    }
    return path;
}

}  // namespace

OdbcEnvironment::OdbcEnvironment() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ferrio-odbc-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    folder_ = buffer.data();
    const std::string postgres = DriverLibrary("psqlodbcw.so", "odbc-postgresql");
    const std::string sqlite = DriverLibrary("libsqlite3odbc.so", "libsqliteodbc");
    {
        std::ofstream drivers(folder_ / "odbcinst.ini");
        drivers << "[" << kPostgresDriverSection << "]\nDriver=" << postgres << "\n\n"
                << "[" << kDXQDriverSection << "]\nDriver=" << postgres << "\n\n"
                << "[" << kSQLiteDriverSection << "]\nDriver=" << sqlite << "\n";
    }
    // With no data sources yet this makes an empty odbc.ini.
    WriteDataSources();
    // The final 1 replaces a value inherited from the caller's environment, so the machine's own
    // ODBC settings do not leak in.
    setenv("ODBCSYSINI", folder_.c_str(), 1);
    setenv("ODBCINI", (folder_ / "odbc.ini").c_str(), 1);
}

OdbcEnvironment::~OdbcEnvironment() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void OdbcEnvironment::AddPostgresDataSource(std::string_view name, int port,
                                            std::string_view database,
                                            std::string_view driverSection) {
    // The driver is given by its section name in odbcinst.ini, not by a library path. The same
    // name again replaces the whole entry.
    dataSources_.insert_or_assign(
        std::string(name), "Driver=" + std::string(driverSection) +
                               "\nServername=127.0.0.1\nPort=" + std::to_string(port) +
                               "\nDatabase=" + std::string(database) + "\nUsername=postgres\n");
    WriteDataSources();
}

std::string OdbcEnvironment::SQLiteConnectionString(const std::filesystem::path& file) const {
    return "Driver={" + std::string(kSQLiteDriverSection) + "};Database=" + file.string();
}

void OdbcEnvironment::WriteDataSources() const {
    // Opening the stream truncates the file, so it holds exactly the map's entries, sorted by
    // name.
    std::ofstream sources(folder_ / "odbc.ini");
    for (const auto& [name, body] : dataSources_) sources << "[" << name << "]\n" << body << "\n";
}

OdbcEnvironment& SharedOdbcEnvironment() {
    // Made on the first call and destroyed at process exit, which removes the folder.
    static OdbcEnvironment environment;
    return environment;
}

}  // namespace testing_support
