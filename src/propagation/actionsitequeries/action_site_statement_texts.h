/*
 * Supplies the SQL that reads the latest version of action-site and external-site objects, either
 * a range by change sequence or one object by ID, plus the call for the last used sequence. The
 * object queries join VERSIONS to a definitions table on ID and LatestVersion, so superseded
 * versions drop out. Values bind by position, so the order of the question marks must match the
 * order in which the caller binds.
 */
#pragma once
// The statement texts of the action-site queries, sent as they stand; every value
// reaches them as a bound parameter.

#include <string_view>

// The braces are the ODBC call escape, which the driver turns into the server's own procedure
// syntax.
inline constexpr std::string_view kLastUsedSequenceCall = "{call get_LastUsedSequence( ? )}";

// The change-sequence range query. SQL Server is asked for nested-loop joins.
inline constexpr std::string_view kDXQActionSiteObjectsQuery =
    "select P.ID, V.FirstVersion, V.LatestVersion, P.ParentID,\t\tP.CreationTime, P.Username, "
    "P.ContentType, P.Name, P.Fields\t\tfrom LOCAL_OBJECT_DEFS D\t\tinner join VERSIONS V\t\ton "
    "V.Sitename = 'ActionSite'\t\tand D.ID       = V.ID\t\tand D.Version  = "
    "V.LatestVersion\t\tand D.Sequence BETWEEN ? and ?\t\tinner join LOCAL_OBJECT_DEFS P\t\ton "
    "P.ID      = D.ID\t\tand P.Version = D.Version\t\tand P.ContentType IN ( 0, 2, 5, 6 )\t\tand "
    "( D.ParentID != 1 or P.ContentType = 6 )";
// Columns and placeholders must stay identical to the text above; just the two join hints differ.
// BETWEEN includes both bounds, and children of parent 1 pass only with content type 6.
inline constexpr std::string_view kSQLServerActionSiteObjectsQuery =
    "select P.ID, V.FirstVersion, V.LatestVersion, P.ParentID,\t\tP.CreationTime, P.Username, "
    "P.ContentType, P.Name, P.Fields\t\tfrom LOCAL_OBJECT_DEFS D\t\tinner loop join VERSIONS "
    "V\t\ton V.Sitename = 'ActionSite'\t\tand D.ID       = V.ID\t\tand D.Version  = "
    "V.LatestVersion\t\tand D.Sequence BETWEEN ? and ?\t\tinner loop join LOCAL_OBJECT_DEFS "
    "P\t\ton P.ID      = D.ID\t\tand P.Version = D.Version\t\tand P.ContentType IN ( 0, 2, 5, 6 "
    ")\t\tand ( D.ParentID != 1 or P.ContentType = 6 )";

// IsMendule binds first, the ID second. Without an 'ActionSite' row in SITENAMEMAP the result is
// empty even when the object exists.
inline constexpr std::string_view kActionSiteObjectQuery =
    "select S.SiteID, P.ID, V.FirstVersion, V.LatestVersion, P.ParentID, P.CreationTime, \n"
    "       P.Username, P.ContentType, P.Name, P.Fields \n"
    "from VERSIONS V, LOCAL_OBJECT_DEFS P, SITENAMEMAP S \n"
    "where V.Sitename = 'ActionSite' \n"
    "  and S.Sitename = 'ActionSite' \n"
    "  and P.ID       = V.ID \n"
    "  and P.IsMendule = ? \n"
    "  and P.Version  = V.LatestVersion \n"
    "  and P.ID       = ? \n";

// Binds site name, ID, then IsMendule, so the last two are swapped against kActionSiteObjectQuery.
inline constexpr std::string_view kExternalSiteObjectQuery =
    "select S.SiteID, P.ID, V.FirstVersion, V.LatestVersion, P.ParentID, P.CreationTime, \n"
    "       P.Username, P.ContentType, P.Name, P.Fields \n"
    "from VERSIONS V, EXTERNAL_OBJECT_DEFS P, SITENAMEMAP S \n"
    "where P.Sitename = V.Sitename \n"
    "  and P.Sitename = S.Sitename \n"
    "  and P.ID       = V.ID \n"
    "  and P.IsMendule = V.IsMendule \n"
    "  and P.Version  = V.LatestVersion \n"
    "  and P.Sitename = ? \n"
    "  and P.ID       = ? \n"
    "  and P.IsMendule = ? \n";
