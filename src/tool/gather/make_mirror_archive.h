#pragma once
// MakeMirrorArchive: gathers one site from its content server and writes its mirror archive
// "archive_{crc}" into the archive folder. The gathered
// version is set to the site's version only when the archive was written; an empty
// directory answer (nothing new) or one that is not a compressed list (the site is not
// ready) returns without it. Every other failure passes on as the exception that raised
// it (UnexpectedHTTPResponse, the curl family, StopRequest, FileStartingBytesNotRecognized
// for a diff, the file and archive errors), leaving no archive and no temporary file; the
// gather's temporary folder is always deleted, a site folder under a site folder root
// stays. Messages go through the tool log. The caller's thread, one gather at a time.

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/system/proxy_info.h"
#include "history/httpsettings/https_config.h"

enum class GatherVerbose { Off, On };
enum class GatherDebug { Off, On };

// temporaryRoot: where temporary folders and files go (none: the system's temporary
// folder). siteFolderRoot: when given, the site is unpacked into its own folder below it
// (emptied first), which outlives the call; otherwise into the temporary folder.
// timeoutSeconds: 0 keeps the default time-outs. clientSiteVersion: 0 when none is held.
void MakeMirrorArchive(std::uint32_t& gatheredVersion, std::string_view siteName,
                       std::string_view siteURL, const std::optional<FileLocation>& temporaryRoot,
                       const FileLocation* siteFolderRoot, const HTTPSConfig& https,
                       const FileLocation& archiveFolder, Interruptor& interruptor,
                       const ProxyInfo& proxy, std::uint32_t timeoutSeconds, GatherVerbose verbose,
                       GatherDebug debug, std::uint32_t clientSiteVersion);
