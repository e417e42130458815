#pragma once
// The server machine of the tool's end-to-end tests: the fixture server database
// (server_database_fixture.h) reached through its data source, and a tool folder with
// the built program whose machine settings name that data source, the server's
// installation folder and a storage folder holding "Mirror Server/inbox". The CA
// bundle of the copy set lies in "Reference". Response archives are written here in
// the compressed member-archive form. Header-only, for the tool's test binary. One
// test thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/archive/archive_writer.h"
#include "testing/file_bytes.h"
#include "testing/scratch_directory.h"
#include "testing/server_database_fixture.h"
#include "tool/startup/tool_folder_fixture.h"

namespace testing_support {

// The names in a folder with their bytes, in name order.
inline std::vector<std::pair<std::string, std::string>> FolderContents(
    const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        contents.emplace_back(entry.path().filename().string(), ReadBytes(entry.path().string()));
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

inline constexpr std::string_view kReferenceCABundle = "reference CA bundle\n";

class ServerMachineTest : public ServerDatabaseTest {
protected:
    ServerMachineTest() {
        // The tool converts text in UTF-8, as the database keeps it here.
        Sql("UPDATE FIXTURE_DATABASE_PROPERTIES SET Value = 'SQL_Latin1_General_CP65001_CI_AS' "
            "WHERE Name = 'collation'");
        tool_.AddEnvironment(std::string("ODBCSYSINI=") + std::getenv("ODBCSYSINI"));
        tool_.AddEnvironment(std::string("ODBCINI=") + std::getenv("ODBCINI"));
        std::filesystem::create_directories(tool_.Join("Reference"));
        WriteBytes(tool_.Join("Reference/ca-bundle.crt"), std::string(kReferenceCABundle));
        std::filesystem::create_directories(Inbox());
        WriteMachineSettings(ServerSettings::Complete);
    }

    enum class ServerSettings { Complete, WithoutServerFolder, ServerFolderIsToolFolder };

    void WriteMachineSettings(ServerSettings settings) {
        std::filesystem::create_directories(tool_.Join("registry"));
        std::string hive =
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede\\Database]\n"
            "\"DSN\"=\"" +
            std::string(kServerDataSource) +
            "\"\n\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede\\GlobalOptions]\n"
            "\"StoragePath\"=\"" +
            storage_.Path().string() + "\"\n";
        if (settings != ServerSettings::WithoutServerFolder) {
            const std::string folder = settings == ServerSettings::ServerFolderIsToolFolder
                                           ? tool_.Path()
                                           : server_.Path().string();
            hive +=
                "\n[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede]\n"
                "\"EnterpriseServerFolder\"=\"" +
                folder + "\"\n";
        }
        WriteBytes(tool_.Join("registry/machine.reg"), hive);
    }

    // The fetch_sites row of a site with the ID (negative: type 1; 0: a custom site).
    void AddSubscribedSite(int siteID, const std::string& name, const std::string& url,
                           int version) {
        Sql("INSERT INTO FETCH_SITES_ROWS (SiteID, Name, EffectiveName, GatherURL, Version) "
            "VALUES (" +
            std::to_string(siteID) + ", '" + name + "', '" + name + "', '" + url + "', " +
            std::to_string(version) + ")");
    }
    void AddWebUISite(int id, const std::string& url, int version) {
        Sql("INSERT INTO WEBUI_SITES (ID, URL, Name, Version) VALUES (" + std::to_string(id) +
            ", '" + url + "', 'webui', " + std::to_string(version) + ")");
    }

    std::filesystem::path Inbox() const { return storage_.Path() / "Mirror Server" / "inbox"; }
    std::filesystem::path Response() const { return tool_.Join("FerrioResponse"); }

    // A compressed member archive at the path with the members, in order.
    static void WriteResponseArchive(
        const std::filesystem::path& path,
        const std::vector<std::pair<std::string, std::string>>& members) {
        WindowsPlatform::FileWritingPath file(FileLocation(path.string()),
                                              WindowsPlatform::FileWritingPath::Mode::CreateAlways);
        ArchiveWriter writer(file, ArchiveForm::Compressed, MemberSizeLimit::Bits64,
                             WriteDurability::WorkingFile);
        for (const auto& [name, bytes] : members) {
            DataReceiver& content = writer.AddFileHeader(name, 0, bytes.size());
            content.Start();
            content.Receive(bytes.data(), bytes.data() + bytes.size());
            content.Finish();
        }
        writer.Finish();
    }

    tool_test_support::ToolFolder tool_;
    ScratchDirectory server_;
    ScratchDirectory storage_;
};

}  // namespace testing_support
