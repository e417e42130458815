#pragma once
// The statement texts that write a content object into the server database, sent as
// they stand; every value reaches them as a bound parameter.

#include <string_view>

inline constexpr std::string_view kUpdateObjectVersionCall =
    "{call update_objectManyVersion( ?, ?, ?, ? )}";

inline constexpr std::string_view kInsertExternalObjectDefinition =
    "INSERT INTO EXTERNAL_OBJECT_DEFS ( Sitename, ID, IsMendule, Version, ParentID, CreationTime, "
    "Username, ContentType, Name, Fields )                           VALUES ( ?,        ?,  ?,     "
    "   ?,       ?,        ?,            ?,        ?,           ?,    ?      ) ";

// Records a Mendule's kind for (content ID, site) unless one is recorded already. The
// DXQ back end casts the kind as smallint, SQL Server as tinyint.
inline constexpr std::string_view kDXQContentTypeMerge =
    "merge into CONTENT_TYPES as T\n"
    "using (values ( cast(? as integer), cast(? as bigint), cast(? as smallint), cast(? as "
    "integer) ) ) as S\n"
    "(\n"
    "  ContentID,\n"
    "  SiteID,\n"
    "  Type,\n"
    "  OldSiteID\n"
    ")\n"
    "on\n"
    "  T.ContentID = S.ContentID and\n"
    "  T.SiteID = S.SiteID\n"
    "when not matched then insert\n"
    "(\n"
    "  ContentID,\n"
    "  SiteID,\n"
    "  Type,\n"
    "  OldSiteID\n"
    ")\n"
    "values\n"
    "(\n"
    "  S.ContentID,\n"
    "  S.SiteID,\n"
    "  S.Type,\n"
    "  S.OldSiteID\n"
    ");";

inline constexpr std::string_view kSQLServerContentTypeMerge =
    "merge into CONTENT_TYPES as T\n"
    "using (values ( cast(? as integer), cast(? as bigint), cast(? as tinyint), cast(? as integer) "
    ") ) as S\n"
    "(\n"
    "  ContentID,\n"
    "  SiteID,\n"
    "  Type,\n"
    "  OldSiteID\n"
    ")\n"
    "on\n"
    "  T.ContentID = S.ContentID and\n"
    "  T.SiteID = S.SiteID\n"
    "when not matched then insert\n"
    "(\n"
    "  ContentID,\n"
    "  SiteID,\n"
    "  Type,\n"
    "  OldSiteID\n"
    ")\n"
    "values\n"
    "(\n"
    "  S.ContentID,\n"
    "  S.SiteID,\n"
    "  S.Type,\n"
    "  S.OldSiteID\n"
    ");";
