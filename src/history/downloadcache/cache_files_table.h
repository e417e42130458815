#pragma once
// The one table of the cache database. An existing database is used only when its
// schema dump equals this statement byte for byte.

inline constexpr const char* kCacheFilesTableSQL =
    "CREATE TABLE FILES(    Path         TEXT    NOT NULL,    SHA1         TEXT    NOT NULL,    "
    "SHA256       TEXT    NOT NULL,    Size         INTEGER NOT NULL,    LastIndexed  INTEGER NOT "
    "NULL,    LastAccessed INTEGER NOT NULL);";
