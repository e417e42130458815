#pragma once
// Tests' rows of the master action site: one call stores an object's latest version in
// LOCAL_OBJECT_DEFS with the sequence that wrote it and its row in VERSIONS. The action
// site is SITENAMEMAP's site 31. Header-only, for the propagation tests; one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/content/field_definition_xml.h"
#include "testing/server_database_fixture.h"

namespace testing_support {

inline constexpr std::int32_t kActionSiteID = 31;

struct ActionSiteRow {
    std::int32_t id = 0;
    std::int32_t contentType = 0;
    std::int32_t parentID = 0;
    std::string name{};
    // The field-definition text as stored.
    std::string fields{};
    std::int64_t sequence = 1;
    // The stored IsMendule column, which only the one-object query reads.
    std::int32_t isMendule = 0;
    std::string firstVersionHex = "00000001";
    std::string latestVersionHex = "00000002";
};

inline std::string FieldsText(const std::vector<ObjectField>& fields) {
    return WriteFieldsXML(fields);
}

class ActionSiteTest : public ServerDatabaseTest {
protected:
    ActionSiteTest() {
        Sql("INSERT INTO SITENAMEMAP (SiteID, Sitename) VALUES (" + std::to_string(kActionSiteID) +
            ", 'ActionSite')");
    }

    void AddObject(const ActionSiteRow& row) const {
        const std::string id = std::to_string(row.id);
        const std::string mendule = std::to_string(row.isMendule);
        const std::string latest = "decode('" + row.latestVersionHex + "', 'hex')";
        Sql("INSERT INTO LOCAL_OBJECT_DEFS (ID, CreationTime, Name, IsMendule, Version, "
            "Sequence, ParentID, Username, ContentType, Fields) VALUES (" +
            id + ", '2024-05-06 07:08:09', " + Quoted(row.name) + ", " + mendule + ", " + latest +
            ", " + std::to_string(row.sequence) + ", " + std::to_string(row.parentID) +
            ", 'author', " + std::to_string(row.contentType) + ", convert_to(" +
            Quoted(row.fields) + ", 'UTF8'))");
        Sql("INSERT INTO VERSIONS (Sitename, ID, IsMendule, FirstVersion, LatestVersion) "
            "VALUES ('ActionSite', " +
            id + ", " + mendule + ", decode('" + row.firstVersionHex + "', 'hex'), " + latest +
            ")");
    }

    static std::unique_ptr<ServerDatabase> OpenDXQ() {
        ServerDatabaseSettings settings;
        settings.dataSourceName = kDXQDataSource;
        settings.isDXQ = 1;
        return OpenServerDatabase(settings);
    }

private:
    static std::string Quoted(std::string_view text) {
        std::string quoted = "'";
        for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return quoted + "'";
    }
};

}  // namespace testing_support
