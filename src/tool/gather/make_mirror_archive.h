#pragma once
// MakeMirrorArchive: gathers one site from its content server and writes its mirror archive
// "archive_{crc}" into the archive folder. The gathered
// version is set to the site's version only when the archive was written; an empty
// directory answer (nothing new) or one that is not a compressed list (the site is not
// ready) returns without it. A directory list, full site or diff whose bytes are damaged
// (FormatError, NoMoreData, ZlibError), or a full site with a file whose size or digest
// is not what the site's file list gives (ListedFileCheck), fails as FailureInContext
// "The {file} {URL} is damaged: {reason}". Every other failure passes on as the exception that
// raised it (UnexpectedHTTPResponse, the curl family, StopRequest, the file errors,
// UntrustedByteLimitExceeded), leaving no archive and no temporary file; the
// gather's temporary folder is always deleted, a site folder given stays. Messages go through the
// tool log. The caller's thread, one gather at a time.

#include <cstdint>
#include <string_view>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "tool/gather/gather_settings.h"
#include "tool/gather/mirror_archive_claims.h"

// settings.temporaryRoot takes the gather's temporary folder and files. siteFolder: when
// given, the site is unpacked into it (emptied first), and it outlives the call;
// otherwise the site is unpacked into the temporary folder. clientSiteVersion: 0 when
// none is held. Nothing is flushed to disk: the archive and the site folder are working
// files of the roads, which pack the archive into the response and delete it. claims:
// the names of the archives written into the archive folder for one response (none: the
// archive replaces one of its name); a site whose directory list has something new and
// whose archive's name another site took fails with MirrorArchiveNameTaken before its
// site folder is touched, and a written archive claims its name.
void MakeMirrorArchive(std::uint32_t& gatheredVersion, std::string_view siteName,
                       std::string_view siteURL, const GatherSettings& settings,
                       const FileLocation* siteFolder, const FileLocation& archiveFolder,
                       Interruptor& interruptor, std::uint32_t clientSiteVersion,
                       MirrorArchiveClaims* claims = nullptr);
