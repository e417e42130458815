// Times reading the server's subscribed sites through FetchSites (ODBC, psqlODBC)
// against psql printing the same rows, on a local PostgreSQL with the test fixture's
// schema and 100,000 site rows, and prints the best of five runs of each and the ratio
// (ours / psql). Build in a release tree:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target benchmarks
//   build/bench/bench/fetch_sites_compare [ROWS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/charset/process_encodings.h"
#include "foundation/text/numerals.h"
#include "serverdb/connection/server_database.h"
#include "serverdb/sites/subscribed_sites.h"
#include "testing/child_process.h"
#include "testing/odbc_environment.h"
#include "testing/postgres_server.h"

namespace {

constexpr int kRuns = 5;

template <typename Run>
double BestSeconds(Run run) {
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t rows = argc > 1 ? ParseDecimalUInt32(argv[1]) : 100'000;
    SetProcessEncodings("windows-1252");
    testing_support::PostgresServer server;
    testing_support::OdbcEnvironment odbc;
    server.CreateDatabase("bench");
    server.RunSqlFile("bench",
                      std::filesystem::path(FERRIO_TESTING_DIR) / "server_database_schema.sql");
    server.RunSql("bench",
                  "INSERT INTO FETCH_SITES_ROWS (SiteID, Column2, Name, EffectiveName, GatherURL, "
                  "Column6, Version, Flag8, SearchFlag, Flag10, Text11, Time12, Time13, Code14, "
                  "Column15, Column16, Text17, Text18, Text19, Text20, Search21) "
                  "SELECT i, i % 7, 'Site ' || i, 'Site number ' || i, "
                  "'http://sync.example/cgi-bin/bfgather.exe/site' || i, 3, i % 1000, 1, 0, 0, "
                  "'description of site ' || i, '2024-01-02 03:04:05', NULL, 'ABCD', 0, 0, "
                  "'text 17', '', 'text 19', NULL, NULL FROM generate_series(1, " +
                      std::to_string(rows) + ") AS i");
    odbc.AddPostgresDataSource("FerrioBench", server.Port(), "bench");

    ServerDatabaseSettings settings;
    settings.dataSourceName = "FerrioBench";
    const auto database = OpenServerDatabase(settings);
    std::size_t fetched = 0;
    const double ours = BestSeconds([&] {
        SiteMap sites;
        FetchSites(*database, sites, 0);
        fetched = sites.size();
    });

    std::vector<std::string> psql = server.PsqlCommand("bench");
    psql.insert(psql.end(), {"-At", "-c", "select * from fetch_sites(0)"});
    std::size_t printed = 0;
    const double theirs = BestSeconds([&] {
        const testing_support::ProgramResult result = testing_support::RunProgram(psql);
        printed =
            static_cast<std::size_t>(std::count(result.output.begin(), result.output.end(), '\n'));
    });

    std::printf("rows: FetchSites %zu, psql %zu\n", fetched, printed);
    std::printf("FetchSites: %.3f s\npsql -c:    %.3f s\nratio:      %.2f\n", ours, theirs,
                ours / theirs);
    return fetched == rows && printed == rows ? 0 : 1;
}
