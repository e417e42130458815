-- The systems-management server's tables and procedures, as far as Ferrio reads and
-- writes them, made in PostgreSQL so that the server's SQL Server statement texts run
-- unchanged: the procedures are functions, DatabasePropertyEx and db_name() answer
-- from FIXTURE_DATABASE_PROPERTIES, and dbo holds the server's database functions.
-- Rows are the tests' own business; only the property rows are made here.

CREATE TABLE DBINFO (Version varchar(64));

CREATE TABLE ADMINFIELDS (
    FieldName varchar(32) NOT NULL,
    FieldContents text,
    IsDeleted smallint NOT NULL DEFAULT 0,
    ManyVersion bytea,
    OriginServerID integer,
    OriginSequence integer);

CREATE TABLE LOCAL_OBJECT_DEFS (
    ID integer NOT NULL,
    CreationTime timestamp,
    Name varchar(128));

CREATE TABLE EXTERNAL_OBJECT_DEFS (
    Sitename varchar(128),
    ID integer,
    IsMendule smallint,
    ContentType integer,
    Name varchar(256),
    Version bytea,
    ParentID integer,
    CreationTime timestamp,
    Username varchar(32),
    Fields bytea);

-- SQL Server's one-byte integer, for statement texts that cast to it.
CREATE DOMAIN tinyint AS smallint CHECK (VALUE BETWEEN 0 AND 255);

CREATE TABLE CONTENT_TYPES (
    ContentID integer,
    SiteID bigint,
    Type smallint,
    OldSiteID integer,
    PRIMARY KEY (ContentID, SiteID));

-- The version vectors that update_objectManyVersion answers, set by the tests; an
-- object without a row gets the one value 1.
CREATE TABLE FIXTURE_OBJECT_VERSIONS (
    Sitename varchar(128),
    ID integer,
    IsMendule smallint,
    Version bytea);

CREATE FUNCTION update_objectManyVersion(OUT p_version bytea, p_sitename varchar,
                                         p_id integer, p_ismendule smallint)
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT Version FROM FIXTURE_OBJECT_VERSIONS
                     WHERE Sitename = p_sitename AND ID = p_id AND IsMendule = p_ismendule),
                    '\x00000001'::bytea)
$$;

CREATE TABLE VERSIONS (Sitename varchar(128) PRIMARY KEY, Version integer);

CREATE TABLE SITENAMEMAP (
    SiteID integer,
    SiteURL varchar(256),
    Sitename varchar(128),
    UndecoratedSitename varchar(128),
    Masthead text,
    ModificationTime timestamp,
    SubscriptionMode smallint,
    SubscribeSMIME text,
    UnsubscribeSMIME text,
    SubscriptionGroup bytea,
    IsDeleted smallint DEFAULT 0,
    IsUpgraded smallint DEFAULT 0,
    EULAAccepted smallint DEFAULT 0,
    HasEULA smallint DEFAULT 0,
    ManyVersion bytea,
    OriginServerID integer,
    OriginSequence integer);

CREATE TABLE SITES (
    ID bigint PRIMARY KEY,
    Type smallint,
    Name varchar(1024),
    IsDeleted smallint,
    OpsiteUserID integer,
    IsGloballyReadable smallint,
    Description text,
    URL varchar(1024),
    Tag varchar(1024),
    Version integer,
    SignedData text);

CREATE TABLE WEBUI_SITES (
    ID integer,
    URL varchar(256),
    Name varchar(128),
    Version integer,
    Masthead text,
    IsDeleted smallint DEFAULT 0);

CREATE TABLE BLOBFIELDS (
    Sitename varchar(128),
    ID integer,
    IsMendule smallint,
    FieldContents bytea);

CREATE TABLE REPLICATION_SERVERS (
    ServerID smallint,
    DNS varchar(256),
    URL varchar(256),
    IntervalSeconds bigint,
    IsDeleted smallint DEFAULT 0);

-- Propagation runs: the sites queued for the server's propagation. ID keeps the order
-- in which the rows were written and TransactionID the top-level transaction that
-- wrote each (both the fixture's own).
CREATE TABLE PENDING_PROPAGATIONS (
    ID serial,
    SiteType smallint NOT NULL,
    Name varchar(128) NOT NULL,
    TransactionID bigint DEFAULT txid_current());

-- Users, custom-site writers and certificates: the console's users and the writers of
-- custom sites, each row with the signed record of its protected values, and the
-- certificates of the deployment by subject name (DER).
CREATE TABLE USERINFO (
    UserID integer,
    MastheadUsername varchar(32),
    Username varchar(255),
    IsMaster smallint DEFAULT 0,
    CustomContent smallint DEFAULT 0,
    UserCreationTime timestamp,
    LastLoginTime timestamp,
    ShowOtherUsersActions smallint DEFAULT 0,
    StopOtherUsersActions smallint DEFAULT 0,
    UnmanagedAssetPrivilege integer DEFAULT 0,
    ApproverRoleID integer,
    LdapID integer,
    LdapDN varchar(512),
    GUID varchar(36),
    CanCreateActions smallint DEFAULT 0,
    PostActionBehavior integer DEFAULT 0,
    ActionScriptCommands integer DEFAULT 0,
    CanLock smallint DEFAULT 0,
    CanSendMultipleRefresh smallint DEFAULT 0,
    CanSubmitQueries smallint DEFAULT 0,
    ConsoleLogin smallint DEFAULT 0,
    APILogin smallint DEFAULT 0,
    WebUILogin smallint DEFAULT 0,
    IsDeleted smallint DEFAULT 0,
    LoginPermission smallint DEFAULT 2,
    SignedData text);
CREATE TABLE CUSTOM_SITE_WRITERS (
    Sitename varchar(128),
    UserID integer,
    IsOwner smallint DEFAULT 0,
    AuthorizingMasterOperatorID integer,
    AuthorizingOwnerID integer,
    ServerID smallint DEFAULT 0,
    Certificate text,
    SupportingCerts text,
    SignedData text,
    IsDeleted smallint DEFAULT 0);
CREATE TABLE CERTIFICATES (
    Subject varchar(2048),
    Certificate bytea,
    IsDeleted smallint DEFAULT 0);

-- The rows that fetch_sites answers, in the server's column order; Ord orders them,
-- and a row with a ForFlag is answered only to a call with that flag.
CREATE TABLE FETCH_SITES_ROWS (
    Ord serial,
    ForFlag integer,
    SiteID integer,
    Column2 integer,
    Name varchar(128),
    EffectiveName varchar(128),
    GatherURL varchar(256),
    Column6 integer,
    Version integer,
    Flag8 smallint,
    SearchFlag smallint,
    Flag10 smallint,
    Text11 varchar(255),
    Time12 timestamp,
    Time13 timestamp,
    Code14 varchar(4),
    Column15 integer,
    Column16 integer,
    Text17 text,
    Text18 text,
    Text19 text,
    Text20 text,
    Search21 text);

CREATE FUNCTION fetch_sites(flag integer)
RETURNS TABLE (SiteID integer, Column2 integer, Name varchar, EffectiveName varchar,
               GatherURL varchar, Column6 integer, Version integer, Flag8 smallint,
               SearchFlag smallint, Flag10 smallint, Text11 varchar, Time12 timestamp,
               Time13 timestamp, Code14 varchar, Column15 integer, Column16 integer,
               Text17 text, Text18 text, Text19 text, Text20 text, Search21 text)
LANGUAGE sql STABLE AS $$
    SELECT SiteID, Column2, Name, EffectiveName, GatherURL, Column6, Version, Flag8,
           SearchFlag, Flag10, Text11, Time12, Time13, Code14, Column15, Column16,
           Text17, Text18, Text19, Text20, Search21
    FROM FETCH_SITES_ROWS WHERE ForFlag IS NULL OR ForFlag = flag ORDER BY Ord
$$;

CREATE TABLE FIXTURE_DATABASE_PROPERTIES (Name varchar(32) PRIMARY KEY, Value text);
INSERT INTO FIXTURE_DATABASE_PROPERTIES VALUES
    ('collation', 'SQL_Latin1_General_CP1_CI_AS'), ('LCID', '1033');

CREATE FUNCTION db_name() RETURNS text LANGUAGE sql STABLE AS $$ SELECT current_database()::text $$;

CREATE FUNCTION DatabasePropertyEx(database_name text, property text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT Value FROM FIXTURE_DATABASE_PROPERTIES WHERE Name = property
$$;

CREATE FUNCTION update_adminfields(p_name varchar, p_contents text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE ADMINFIELDS SET FieldContents = p_contents, IsDeleted = 0 WHERE FieldName = p_name;
    IF NOT FOUND THEN
        INSERT INTO ADMINFIELDS (FieldName, FieldContents) VALUES (p_name, p_contents);
    END IF;
END $$;

CREATE SCHEMA dbo;

CREATE FUNCTION dbo.fn_GetVersionFromSitename(p_sitename varchar) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT Version FROM VERSIONS WHERE Sitename = p_sitename), 0)
$$;

CREATE FUNCTION site_update(p_siteid integer, p_url varchar, p_name varchar, p_masthead text,
                            p_tag varchar) RETURNS void
LANGUAGE sql AS $$
    UPDATE SITENAMEMAP SET Masthead = p_masthead, ModificationTime = now() AT TIME ZONE 'UTC'
    WHERE SiteID = p_siteid AND SiteURL = p_url;
    UPDATE SITES SET Tag = p_tag WHERE ID = p_siteid;
$$;

-- Inserts or updates the SITENAMEMAP row of the URL and answers the number of rows
-- touched: an existing row only when its modification time, cut to seconds, is the
-- given one, or when the given time is the zero time.
CREATE FUNCTION site_subscribe(p_siteid integer, p_url varchar, p_name varchar,
                               p_masthead text, p_mode smallint, p_subscribe text,
                               p_unsubscribe text, p_group bytea, p_modified timestamp,
                               p_zero timestamp) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    touched integer;
BEGIN
    IF EXISTS (SELECT 1 FROM SITENAMEMAP WHERE SiteURL = p_url) THEN
        UPDATE SITENAMEMAP SET IsDeleted = 0, IsUpgraded = 0,
               ModificationTime = now() AT TIME ZONE 'UTC', Masthead = p_masthead,
               SubscriptionMode = p_mode, SubscribeSMIME = p_subscribe,
               UnsubscribeSMIME = p_unsubscribe, SubscriptionGroup = p_group
        WHERE SiteURL = p_url
          AND (date_trunc('second', ModificationTime) = p_modified OR p_modified = p_zero);
        GET DIAGNOSTICS touched = ROW_COUNT;
    ELSE
        INSERT INTO SITENAMEMAP (SiteID, SiteURL, Sitename, UndecoratedSitename, Masthead,
                                 ModificationTime, SubscriptionMode, SubscribeSMIME,
                                 UnsubscribeSMIME, SubscriptionGroup)
        VALUES (p_siteid, p_url,
                CASE WHEN p_name = 'ActionSite' THEN 'ActionSite' ELSE p_name || '__0' END,
                p_name, p_masthead, now() AT TIME ZONE 'UTC', p_mode, p_subscribe,
                p_unsubscribe, p_group);
        touched := 1;
    END IF;
    RETURN touched;
END $$;

-- One row per SITENAMEMAP row changed, so that the statement's row count is the
-- number of rows the unsubscription touched.
CREATE FUNCTION site_unsubscribe(p_url varchar, p_unsubscribe text, p_masthead text,
                                 p_modified timestamp, p_zero timestamp)
RETURNS SETOF integer
LANGUAGE sql AS $$
    UPDATE SITENAMEMAP SET IsDeleted = 1, ModificationTime = now() AT TIME ZONE 'UTC',
           SubscribeSMIME = '', UnsubscribeSMIME = p_unsubscribe, Masthead = p_masthead
    WHERE SiteURL = p_url
      AND (date_trunc('second', ModificationTime) = p_modified OR p_modified = p_zero)
    RETURNING 1
$$;

-- Action-site content: LOCAL_OBJECT_DEFS holds every version of the action site's
-- objects with the change sequence that wrote it, VERSIONS one row per object with its
-- first and latest version, and get_LastUsedSequence answers the highest sequence.
ALTER TABLE LOCAL_OBJECT_DEFS
    ADD COLUMN IsMendule smallint,
    ADD COLUMN Version bytea,
    ADD COLUMN Sequence bigint,
    ADD COLUMN ParentID integer,
    ADD COLUMN Username varchar(32),
    ADD COLUMN ContentType integer,
    ADD COLUMN Fields bytea;
ALTER TABLE VERSIONS
    DROP CONSTRAINT versions_pkey,
    ADD COLUMN ID integer,
    ADD COLUMN IsMendule smallint,
    ADD COLUMN FirstVersion bytea,
    ADD COLUMN LatestVersion bytea;

CREATE FUNCTION get_LastUsedSequence(OUT p_sequence bigint)
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(MAX(Sequence), 0) FROM LOCAL_OBJECT_DEFS
$$;
