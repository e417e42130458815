/*
 * Holds the SQL for subscribing and unsubscribing sites as constants with positional markers. The
 * code that runs them binds by number, so adding, removing or moving a marker means changing the
 * matching Bind calls too. Adjacent literals join with nothing between them, so a blank needed at
 * a join has to stand inside a literal.
 */
#pragma once
// The statement texts of site subscription that the two back ends need, exactly as
// their servers expect them (the blanks inside are part of the texts).

#include <string_view>

// Of the eleven markers, the first receives the procedure's return value, which SubscribeSite
// takes as the number of sites touched; the other ten are inputs.
inline constexpr std::string_view kSQLServerSubscribe =
    "{? = call site_subscribe( ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )}";

// A row is matched by URL and updated only if its modification time without microseconds equals
// the given one, or the given one equals the zero time: 05:06:07.250 passes for 05:06:07 but not
// for 05:06:08. A matched row that fails this is neither updated nor inserted, which gives a row
// count of 0. An update leaves SiteID and both names alone. A new row gets __0 after its name,
// except for ActionSite.
inline constexpr std::string_view kDXQSubscribe =
    "merge into sitenamemap as s using table (values (cast(? as integer),cast(? as "
    "varchar(256)),cast(? as VARCHAR(128)),cast(? as clob(2G)),cast(? as smallint),cast(? as "
    "clob(2G)),cast(? as clob(2G)),cast(? as blob(2G)), cast(? as timestamp), cast(? as "
    "timestamp))) v(p_SiteID,p_SiteURL,p_UndecoratedSitename,p_Masthead,p_SubscriptionMode,"
    "p_SubscribeSMIME,p_UnsubscribeSMIME,p_SubscriptionGroup,p_ModificationTime,p_ZeroTime) on "
    "s.SiteURL = v.p_SiteURL when matched and ( ( ModificationTime - "
    "MICROSECOND(ModificationTime) MICROSECONDS ) = v.p_ModificationTime or "
    "v.p_ModificationTime = v.p_ZeroTime) then update set (IsDeleted, IsUpgraded, "
    "ModificationTime, Masthead,SubscriptionMode,SubscribeSMIME,UnsubscribeSMIME, "
    "SubscriptionGroup, ManyVersion, OriginServerID, OriginSequence)=(0,0,GETUTCDATE(),"
    "v.p_Masthead,v.p_SubscriptionMode,v.p_SubscribeSMIME,v.p_UnsubscribeSMIME,"
    "v.p_SubscriptionGroup, fn_IncrementManyVersion( ManyVersion ),null,null) when not "
    "matched then insert(SiteID,SiteURL,Sitename,UndecoratedSitename,Masthead,"
    "ModificationTime,SubscriptionMode,SubscribeSMIME,UnsubscribeSMIME,SubscriptionGroup,"
    "IsDeleted,IsUpgraded,EULAAccepted,HasEULA,ManyVersion) values(v.p_SiteID,v.p_SiteURL,case "
    "when v.p_UndecoratedSitename = 'ActionSite' then 'ActionSite' else "
    "v.p_UndecoratedSitename || '__0' end,v.p_UndecoratedSitename,v.p_Masthead,getutcdate(),"
    "v.p_SubscriptionMode,v.p_SubscribeSMIME,v.p_UnsubscribeSMIME,v.p_SubscriptionGroup,0,0,0,"
    "0,fn_IncrementManyVersion(x'00000000'))";

// Matches on ID with no further condition, so the row is either updated or inserted.
// IsGloballyReadable is written on insertion only; an existing row keeps the value it has.
inline constexpr std::string_view kDXQSitesMerge =
    "merge into SITES as s using table (values ( cast(? as bigint), cast(? as smallint), "
    "cast(? as varchar(1024)), cast(? as smallint), cast(? as integer), cast(? as smallint), "
    "cast(? as clob(2G)), cast(? as varchar(1024)), cast(? as varchar(1024)), cast(? as "
    "integer), cast(? as clob(2G) ) ) ) v(p_ID, p_Type, p_Name, p_IsDeleted, p_OpsiteUserID, "
    "p_IsGloballyReadable, p_Description, p_URL, p_Tag, p_Version, p_SignedData) on s.ID = "
    "v.p_ID when matched then update set (Type, Name, IsDeleted, OpsiteUserID, Description, "
    "URL, Tag, Version, SignedData)=(p_Type, p_Name, p_IsDeleted, p_OpsiteUserID, "
    "p_Description, p_URL, p_Tag, p_Version, p_SignedData) when not matched then insert (     "
    "ID,     Type,     Name,     IsDeleted,     OpsiteUserID,     IsGloballyReadable,     "
    "Description,     URL,     Tag,     Version, SignedData ) values ( v.p_ID, v.p_Type, "
    "v.p_Name, v.p_IsDeleted, v.p_OpsiteUserID, v.p_IsGloballyReadable, v.p_Description, "
    "v.p_URL, v.p_Tag, v.p_Version, v.p_SignedData );";

// Takes the same values in the same order as kDXQSitesMerge, and the two must stay aligned because
// MergeSitesRow binds them alike. SQL Server requires the semicolon that ends a MERGE.
inline constexpr std::string_view kSQLServerSitesMerge =
    "merge into SITES as s using (values(?,?,?,?,?,?,?,?,?,?,?)) as v(id,type,name,isdeleted,"
    "opsiteuserid,isgloballyreadable,description,url,tag,version,signeddata) on s.ID = v.id "
    "when matched then update set Type=v.type,           Name=v.name,           "
    "IsDeleted=v.isdeleted,           OpsiteUserID=v.opsiteuserid,           "
    "Description=v.description,           URL=v.url,           Tag=v.tag,           "
    "Version=v.version,           SignedData=v.signeddata when not matched then insert (ID,"
    "Type,Name,IsDeleted,OpsiteUserID,IsGloballyReadable,Description,URL,Tag,Version,"
    "SignedData) values (v.id,v.type,v.name,v.isdeleted,v.opsiteuserid,v.isgloballyreadable,"
    "v.description,v.url,v.tag,v.version,v.signeddata);";

// The markers are message, masthead, URL, expected time, expected time again and zero time; when
// the last two are equal, the row's own time does not matter. IsDeleted is not part of the
// condition, so a row already marked as deleted can match again.
inline constexpr std::string_view kDXQUnsubscribe =
    "update SITENAMEMAP set IsDeleted        = 1,ModificationTime = GETUTCDATE(),"
    "SubscribeSMIME   = '',UnsubscribeSMIME = ?,Masthead         = ?,ManyVersion      = "
    "fn_IncrementManyVersion( ManyVersion ),OriginServerID   = null,OriginSequence   = null "
    "where SiteURL = ? and ( ( ModificationTime - MICROSECOND(ModificationTime) MICROSECONDS ) "
    "= ? or ? = ? )";
