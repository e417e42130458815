#pragma once
// The sites the server subscribes to, as its procedure fetch_sites returns them, and the
// Web UI sites it serves. Integer and byte columns are read with NULL indicators, so a
// NULL reads as 0 (never as the previous row's value) and a NULL text as empty. Driver
// failures throw the ODBC exception family; a bad custom-site URL throws the URL
// layer's exception, a search definition that does not read the search-definition
// reader's, and a custom-site name that no custom site can have UnusableCustomSiteName.
// Rows received before a failure stay received. One thread per connection.

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "foundation/text/iana_named_text_encoding.h"
#include "model/customsites/custom_site_name.h"
#include "model/search/search_definition.h"
#include "serverdb/connection/server_database.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "serverdb/sites/row_receiver.h"

enum class SiteType : std::uint8_t { External = 0, Negative = 1, Custom = 3 };

struct CVNSite {
    SiteType type = SiteType::External;
    std::int32_t siteID = 0;
    std::int32_t column2 = 0;
    std::string name;
    std::string effectiveName;
    std::string gatherURL;
    std::int32_t column6 = 0;
    std::int32_t version = 0;
    bool flag8 = false;
    bool flag10 = false;
    std::string text11;
    std::int64_t time12 = 0;  // microseconds since 1970-01-01 00:00:00 UTC
    std::int64_t time13 = 0;
    std::uint32_t code14 = 0;
    std::string text17;
    std::string text18;
    NamedText text19;  // in the deployment encoding
    NamedText text20;
    std::uint8_t searchFlag = 0;
    // Parsed from column 21; the default definition when the column is empty.
    SearchDefinition search;
    // Column 21 as read.
    std::string searchDefinitionXML;
};

// The database's answer names a custom site as no custom site can be named
// (IsValidSiteName): "Database Error: Row {row} of the subscribed sites names a custom
// site "{name}" (a line feed shown as \n), which no custom site can be named: ...". The
// row counts from 1 in the order of the answer. Data of the server, not a fault of the
// program: no crash report.
class UnusableCustomSiteName : public ODBCException, public NonDumpableException {
public:
    UnusableCustomSiteName(std::size_t row, std::string_view name);
};

// A custom site (site ID 0) is known by its name. Site IDs order before custom names.
using SiteKey = std::variant<std::int32_t, CustomSiteName>;
using SiteMap = std::map<SiteKey, CVNSite>;

// Stores each row under its key; a later row with the same key replaces the earlier.
class MakeSiteMap : public RowReceiver<CVNSite> {
public:
    explicit MakeSiteMap(SiteMap& map) : map_(map) {}
    void Start() override {}
    void ReceiveRow(const CVNSite& row) override;
    void Finish() override {}

private:
    SiteMap& map_;
};

void FetchSites(const ServerDatabase& database, RowReceiver<CVNSite>& receiver, std::uint8_t flag);
void FetchSites(const ServerDatabase& database, SiteMap& map, std::uint8_t flag);

struct WebUISite {
    std::int32_t id = 0;
    std::string url;
    std::string name;
    std::string masthead;
    std::int32_t version = 0;
};

[[nodiscard]] std::vector<WebUISite> FetchWebUISites(const ServerDatabase& database);
