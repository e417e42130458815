// The history tables timing tool. The same generated rows (50,000 Mendules of one site,
// each referencing three files: 50,000 MENDULES, 150,000 MENDULEURLS and 150,000 URLS
// rows) are written through the history's own layer or printed as SQL for the sqlite3
// command:
//   create DB  makes the history tables in DB (a fresh file)
//   save DB    makes the tables and saves every row in one exclusive transaction
//   load DB    loads the site's Mendules and the URL map; prints the counts
//   sql        prints the inserts of every row inside one transaction
// The shell script compare_history_with_sqlite3.sh times them against sqlite3.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "history/filtervalues/mendule_field_values.h"
#include "history/mendules/mendules_table.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/sqlite/sqlite_transaction.h"
#include "history/urls/fr_url_map_manager.h"

namespace {

// Makes one fixed set of rows and sends it either through the history layer into a database or to
// standard output as SQL. MakeMendule and MakeFile compute everything from the ids, with no random
// state, so Save and PrintSQL produce the same data without sharing it. Load reads back what an
// earlier save left under the same site id and counts it. A change to the generated values
// therefore reaches both paths, but a change to the columns or fixed values has to be made in Save
// and in PrintSQL alike.
constexpr std::uint32_t kMendules = 50'000;
constexpr std::uint32_t kFilesPerMendule = 3;
constexpr std::uint32_t kSiteId = 7;
constexpr std::int64_t kFirstModifiedSecond = 1'700'000'000;

struct FileRow {
    std::string url;
    std::string size;
    std::string hash;
};

// A 64-digit hexadecimal text unique to the file.
std::string FileHash(std::uint32_t mendule, std::uint32_t file) {
    // Four groups of 16 digits and the closing NUL make 65. The second group is the file number,
    // and the first comes from multiplying the id by an odd number modulo 2^32, which gives
    // different ids different results, so no two files share a text.
    char text[65];
    std::snprintf(text, sizeof text, "%016x%016x%016x%016x", mendule * 2654435761u, file,
                  mendule ^ 0x5bd1e995u, mendule + file);
    return text;
}

FileRow MakeFile(std::uint32_t mendule, std::uint32_t file) {
    // The values must stand in the order of the FileRow fields. Mendule 2, file 1 gives the size
    // 1000 * 2 + 1, so "2001".
    return {"http://download.test/files/" + std::to_string(mendule) + "/" + std::to_string(file) +
                ".bin",
            std::to_string(1000 * static_cast<std::uint64_t>(mendule) + file),
            FileHash(mendule, file)};
}

// Absent and empty texts both occur, as in gathered sites.
MenduleRecord MakeMendule(std::uint32_t id) {
    MenduleRecord record;
    record.MenduleId = id;
    record.Title = "Security update " + std::to_string(id) + " for Corvane Agent";
    // Id 7 gets no category, id 5 an empty severity and odd ids no product; id 35 has all three at
    // once.
    if (id % 7 != 0) record.Category = "Security Update";
    record.Source = "Corvane";
    record.SourceId = "CV-" + std::to_string(id);
    record.Severity = id % 5 == 0 ? "" : "Critical";
    record.CveId = "CVE-2026-" + std::to_string(id);
    if (id % 2 == 0) record.Product = "Agent";
    // Whole seconds scaled to microseconds; PrintSQL divides by the same million before printing.
    record.ModifiedTime = DateTime((kFirstModifiedSecond + id) * 1'000'000, ZoneOffset{});
    record.Superseded = id % 3 == 0;
    for (std::uint32_t file = 0; file < kFilesPerMendule; ++file) {
        const FileRow row = MakeFile(id, file);
        // Hash first, then size: PrintSQL unpacks the pairs in this order.
        record.Files.emplace_back(row.hash, row.size);
    }
    return record;
}

SQLiteConnection OpenTables(const char* path) {
    SQLiteConnection connection = OpenSQLiteReadWrite(path);
    CreateMendulesTable(connection);
    CreateUrlsTable(connection);
    return connection;
}

int Save(const char* path) {
    SQLiteConnection connection = OpenTables(path);
    std::vector<MenduleRecord> mendules;
    mendules.reserve(kMendules);
    FRUrlMapManager urls;
    for (std::uint32_t id = 1; id <= kMendules; ++id) {
        mendules.push_back(MakeMendule(id));
        for (std::uint32_t file = 0; file < kFilesPerMendule; ++file) {
            const FileRow row = MakeFile(id, file);
            urls.Store(DownloadKind::Automatic,
                       UrlRecord(row.url, row.size, "sha256", row.hash, RecordChange::Dirty,
                                 std::nullopt, DownloadState::NotDownloaded));
        }
    }
    urls.SetModified();
    // All rows are built before the transaction begins, so the exclusive lock is held only for the
    // writing. Both saves come before the Commit, which makes them take effect together.
    SQLiteTransaction transaction(connection.Get(), SQLiteTransactionKind::Exclusive);
    SaveSiteMendules(connection, mendules, kSiteId);
    urls.SaveToDB(connection);
    transaction.Commit();
    return 0;
}

int Load(const char* path) {
    SQLiteConnection connection = OpenSQLiteReadWrite(path);
    std::vector<MenduleRecord> mendules;
    MenduleFieldValues values;
    LoadSiteMendules(connection, kSiteId, Verbosity::Quiet, mendules, values);
    FRUrlMapManager urls;
    urls.LoadFromDB(connection);
    std::size_t references = 0;
    for (const MenduleRecord& mendule : mendules) references += mendule.Files.size();
    std::printf("%zu mendules, %zu file references, %zu files\n", mendules.size(), references,
                urls.Automatic().size());
    return 0;
}

// A text as an SQL literal; NULL when absent.
std::string Literal(const NullOrText& text) {
    if (!text) return "NULL";
    // An empty text gives '' and stays distinct from NULL. A quote inside is doubled, as SQL
    // requires: it's becomes 'it''s'.
    std::string literal = "'";
    for (const char c : *text) {
        literal += c;
        if (c == '\'') literal += '\'';
    }
    return literal + "'";
}

int PrintSQL() {
    std::printf("begin exclusive transaction;\n");
    for (std::uint32_t id = 1; id <= kMendules; ++id) {
        const MenduleRecord m = MakeMendule(id);
        // The texts made by Literal live until the end of the whole printf statement, so their
        // c_str pointers stay valid during the call.
        std::printf(
            "replace into MENDULES ( SiteId, MenduleId, Title, Category, Source, SourceId, "
            "Severity, CveId, Product, ProductFamily, ModifiedTime, Corrupt, Superseded ) values "
            "(%u, %u, %s, %s, %s, %s, %s, %s, %s, %s, %lld, 0, %d);\n",
            kSiteId, id, Literal(m.Title).c_str(), Literal(m.Category).c_str(),
            Literal(m.Source).c_str(), Literal(m.SourceId).c_str(), Literal(m.Severity).c_str(),
            Literal(m.CveId).c_str(), Literal(m.Product).c_str(), Literal(m.ProductFamily).c_str(),
            static_cast<long long>(m.ModifiedTime->ToMicrosecondsSinceEpoch() / 1'000'000),
            m.Superseded ? 1 : 0);
        for (const auto& [hash, size] : m.Files) {
            // Hash and size go in without Literal, as they hold only hexadecimal or decimal
            // digits.
            std::printf(
                "replace into MENDULEURLS ( SiteId, MenduleId, Hash, Size, "
                "ManualDownload ) values (%u, %u, '%s', '%s', 0);\n",
                kSiteId, id, hash.c_str(), size.c_str());
        }
    }
    for (std::uint32_t id = 1; id <= kMendules; ++id) {
        for (std::uint32_t file = 0; file < kFilesPerMendule; ++file) {
            // Made anew from the same id and file number, this row has the hash already printed
            // for MENDULEURLS.
            const FileRow row = MakeFile(id, file);
            std::printf(
                "replace into URLS ( URL, Size, Hash, HashAlg, downloadTime, downloaded, "
                "manualDownload ) values ('%s', '%s', '%s', 'sha256', NULL, 0, 0);\n",
                row.url.c_str(), row.size.c_str(), row.hash.c_str());
        }
    }
    std::printf("commit;\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc >= 2 ? argv[1] : "";
    try {
        if (command == "create" && argc == 3) {
            // The returned connection is a temporary, destroyed at the end of this statement, once
            // the tables exist.
            static_cast<void>(OpenTables(argv[2]));
            return 0;
        }
        if (command == "save" && argc == 3) return Save(argv[2]);
        if (command == "load" && argc == 3) return Load(argv[2]);
        if (command == "sql" && argc == 2) return PrintSQL();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "history_tables_tool: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: history_tables_tool create|save|load DB, or sql\n");
    return 2;
}
