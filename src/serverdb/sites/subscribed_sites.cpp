/*
 * Reads the answer of the procedure fetch_sites and the table WEBUI_SITES over ODBC and turns the
 * rows into records. FetchSites binds the fixed-size columns once, executes, and for every fetched
 * row lets ReadSiteRow combine the bound buffers with the columns read by number, then hands the
 * record to the receiver. The map overload supplies MakeSiteMap as that receiver. Custom sites
 * differ from the others: their effective name is their own name, and their gather URL is rebuilt
 * from it.
 */
#include "serverdb/sites/subscribed_sites.h"

#include "data/xml/validating_xml_parser.h"
#include "foundation/charset/character_set_conversion.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/outside_text.h"
#include "foundation/threads/caught_exception.h"
#include "foundation/url/url_info.h"
#include "foundation/url/url_path_segment_iterator.h"
#include "model/kinds/four_char_code.h"
#include "serverdb/odbc/odbc_columns.h"
#include "serverdb/odbc/odbc_parameters.h"
#include "serverdb/odbc/odbc_timestamp.h"

namespace {

// The comma expression calls the registration for its side effect while statics are initialised;
// the constant only gives that call a place to stand.
const bool g_transportable = (MakeExceptionTransportable<UnusableCustomSiteName>(), true);

// The name as a message quotes it, its line feeds made visible.
std::string ShownSiteName(std::string_view name) {
    std::string shown;
    for (const char c : name) c == '\n' ? shown.append("\\n") : shown.append(1, c);
    return QuoteOutsideText(shown);
}

// The columns of fetch_sites that are bound before execution.
struct FetchSitesColumns {
    SQLIntegerColumn siteID;
    SQLIntegerColumn column2;
    SQLBindCharColumn<128> name;
    SQLBindCharColumn<128> effectiveName;
    SQLBindCharColumn<256> gatherURL;
    SQLIntegerColumn column6;
    SQLIntegerColumn version;
    SQLByteColumn flag8;
    SQLByteColumn searchFlag;
    SQLByteColumn flag10;
    SQLBindCharColumn<255> text11;
    SQLTimestampColumn time12;
    SQLTimestampColumn time13;
    SQLBindCharColumn<4> code14;

    // The driver writes each row into these members, so the object must live until the last Fetch.
    // The numbers are positions in the procedure's answer: 15 and 16 are not read, and 17 to 21
    // have no fixed buffer and are taken from the statement after each fetch.
    void Bind(ODBCStatement& statement) {
        siteID.Bind(statement, 1);
        column2.Bind(statement, 2);
        name.Bind(statement, 3);
        effectiveName.Bind(statement, 4);
        gatherURL.Bind(statement, 5);
        column6.Bind(statement, 6);
        version.Bind(statement, 7);
        flag8.Bind(statement, 8);
        searchFlag.Bind(statement, 9);
        flag10.Bind(statement, 10);
        text11.Bind(statement, 11);
        time12.Bind(statement, 12);
        time13.Bind(statement, 13);
        code14.Bind(statement, 14);
    }
};

// The sign alone decides: 0 is Custom, -3 Negative, 12 External. A NULL ID reads as 0 and
// therefore counts as a custom site.
SiteType TypeOfSiteID(std::int32_t siteID) {
    if (siteID == 0) return SiteType::Custom;
    return siteID < 0 ? SiteType::Negative : SiteType::External;
}

// A NULL time gives 0, the same number as 1970-01-01 00:00:00 UTC, so the record cannot tell the
// two apart.
std::int64_t Microseconds(const SQLTimestampColumn& column) {
    if (column.IsNull()) return 0;
    return DateTimeFromSQLTimestamp(column.Value()).ToMicrosecondsSinceEpoch();
}

// The deployment encoding is looked up at each call, so the bytes depend on what the process has
// set by then: under windows-1252 an é becomes the single byte E9.
NamedText InDeploymentEncoding(std::string_view utf8) {
    return ConvertUTF8ToNamedEncoding(GetDeploymentEncoding(), utf8, InvalidCharacterAction::Stop);
}

// The custom site's gather URL: the given URL's scheme and authority, its path without
// the last segment, and the normalised name as the last segment; no query or fragment.
std::string CustomSiteGatherURL(std::string_view name, std::string_view url) {
    const std::string normalized = NormalizeCustomSiteName(name);
    const URLInfo parsed(url);
    std::string rebuilt;
    if (parsed.HasScheme()) rebuilt.append(parsed.GetScheme()).append(":");
    if (parsed.HasAuthority()) rebuilt.append("//").append(parsed.GetAuthority());
    if (parsed.HasPath()) {
        const std::string_view path = parsed.GetPath();
        URLPathSegmentIterator segments(path);
        segments.StartAtLast();
        // nameBegin points into path itself, so the subtraction gives the offset of the last
        // segment. A path without segments is kept whole.
        const std::size_t lastStart =
            segments.IsDone()
                ? path.size()
                : static_cast<std::size_t>(segments.Current().nameBegin - path.data());
        rebuilt.append(path.substr(0, lastStart));
    }
    if (rebuilt.empty() || rebuilt.back() != '/') rebuilt += '/';
    return rebuilt + normalized;
}

CVNSite ReadSiteRow(ODBCStatement& statement, const FetchSitesColumns& columns, std::size_t row) {
    CVNSite site;
    site.siteID = columns.siteID.Value();
    site.type = TypeOfSiteID(site.siteID);
    site.column2 = columns.column2.Value();
    site.name = columns.name.GetText();
    if (site.type == SiteType::Custom) {
        // Checked before the name is normalised here or made into a CustomSiteName by MakeSiteMap,
        // so that the exception can tell the row.
        if (!IsValidSiteName(site.name)) throw UnusableCustomSiteName(row, site.name);
        site.effectiveName = site.name;
        site.gatherURL = CustomSiteGatherURL(site.name, columns.gatherURL.GetText());
    } else {
        site.effectiveName = columns.effectiveName.GetText();
        site.gatherURL = columns.gatherURL.GetText();
    }
    site.column6 = columns.column6.Value();
    site.version = columns.version.Value();
    site.flag8 = columns.flag8.Value() != 0;
    site.flag10 = columns.flag10.Value() != 0;
    site.text11 = columns.text11.GetText();
    site.time12 = Microseconds(columns.time12);
    site.time13 = Microseconds(columns.time13);
    // 'ABCD' becomes 0x41424344; text that is not four 7-bit characters, NULL included, becomes 0.
    site.code14 = MakeFourCharCode(columns.code14.GetText());
    site.searchFlag = columns.searchFlag.Value();
    // Unbound columns are read in ascending order and after the bound ones, because an ODBC driver
    // need not support any other order.
    site.text17 = statement.GetText(17);
    site.text18 = statement.GetText(18);
    site.text19 = InDeploymentEncoding(statement.GetText(19));
    site.text20 = InDeploymentEncoding(statement.GetText(20));
    site.searchDefinitionXML = statement.GetBytes(21);
    // Empty text is no XML document, so an empty or NULL column skips the parser and keeps the
    // default definition.
    if (!site.searchDefinitionXML.empty()) {
        site.search = ParseSearchDefinitionXML(site.searchDefinitionXML);
    }
    return site;
}

}  // namespace

UnusableCustomSiteName::UnusableCustomSiteName(std::size_t row, std::string_view name)
    : ODBCException(
          FormatText(LiteralFormatText("Row {row} of the subscribed sites names a custom site "
                                       "\"{name}\", which no custom site can be named: a name "
                                       "has at most {count} characters, no double quote and no "
                                       "line feed, and does not end with a blank.")
                         .Append(std::to_string(row))
                         .Append(ShownSiteName(name))
                         .Append(std::to_string(CustomSiteName::MaximumNameLength())))
              .view()) {}

// Custom sites all have ID 0 and would overwrite one another under it, so they are keyed by name.
// CustomSiteName is built only from a name that ReadSiteRow has already accepted.
void MakeSiteMap::ReceiveRow(const CVNSite& row) {
    SiteKey key =
        row.type == SiteType::Custom ? SiteKey(CustomSiteName(row.name)) : SiteKey(row.siteID);
    map_.insert_or_assign(std::move(key), row);
}

void FetchSites(const ServerDatabase& database, RowReceiver<CVNSite>& receiver, std::uint8_t flag) {
    // Search definitions are XML.
    const XMLPlatformSession xml;
    ODBCStatement statement(database.GetConnectionHandle());
    SQLByteParameter flagParameter;
    flagParameter.Bind(statement, 1, flag);
    FetchSitesColumns columns;
    columns.Bind(statement);
    statement.ExecuteDirect("{call fetch_sites(?)}");
    // Start comes after execution, so a procedure that fails never reaches the receiver. A row
    // that fails leaves the receiver started but without its Finish.
    receiver.Start();
    for (std::size_t row = 1; statement.Fetch(); ++row) {
        receiver.ReceiveRow(ReadSiteRow(statement, columns, row));
    }
    receiver.Finish();
}

// The map is not cleared first: entries it already holds stay unless a fetched row has the same
// key.
void FetchSites(const ServerDatabase& database, SiteMap& map, std::uint8_t flag) {
    MakeSiteMap receiver(map);
    FetchSites(database, receiver, flag);
}

std::vector<WebUISite> FetchWebUISites(const ServerDatabase& database) {
    ODBCStatement statement(database.GetConnectionHandle());
    SQLIntegerColumn id;
    SQLBindCharColumn<256> url;
    SQLBindCharColumn<128> name;
    SQLIntegerColumn version;
    id.Bind(statement, 1);
    url.Bind(statement, 2);
    name.Bind(statement, 3);
    version.Bind(statement, 4);
    // Masthead is the one column left unbound, read by its number 5 after each fetch, so no buffer
    // size limits it. Without an ORDER BY the database chooses the order of the rows.
    statement.ExecuteDirect(
        "select ID, URL, Name, Version, Masthead from WEBUI_SITES where "
        "IsDeleted = 0");
    std::vector<WebUISite> sites;
    while (statement.Fetch()) {
        sites.push_back(
            {id.Value(), url.GetText(), name.GetText(), statement.GetText(5), version.Value()});
    }
    return sites;
}
