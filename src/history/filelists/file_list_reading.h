#pragma once
// Reads a file list back into the URL map. Lines are decoded as UTF-8 (a byte-order mark
// may say otherwise); a line that is not well-formed reads with its URL's stray bytes
// escaped and U+FFFD for the others, so that a list edited in another code page reads. A
// "Y" line whose URL, size, hash type and hash form no usable entry (the check of
// action-script entries, and a size that is a decimal number within 64 bits) is refused
// like any other bad line: its message goes to the caller's list and "critical", and
// nothing of it reaches the URL map. File failures raise the file layer's exceptions.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/file_location.h"
#include "history/downloadcache/download_cache.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"

// Every line of the file through ParseFileListLine; yesLines becomes the number of "Y"
// lines, the result the number of files newly selected. Sets the map's UsingFileList.
[[nodiscard]] std::uint32_t ReadFileList(FRUrlMapManager& urls, const DownloadCache& cache,
                                         const FileLocation& path, Verbosity verbosity,
                                         std::uint32_t& yesLines,
                                         std::vector<std::string>& messages, ToolLogger& log);

// One line without its break: true when it newly selects a file for download. yesLine
// tells whether its flag was "Y". Its hash and hash type are taken in lower case, as the
// URL map and the cache hold them. A file of the automatic map that the cache holds is
// marked downloaded (PrintAndLog on the logger); one not in the map is added as a record
// from the file list, which the history save never writes.
[[nodiscard]] bool ParseFileListLine(FRUrlMapManager& urls, const DownloadCache& cache,
                                     std::string_view line, Verbosity verbosity, bool& yesLine,
                                     std::vector<std::string>& messages, ToolLogger& log);
