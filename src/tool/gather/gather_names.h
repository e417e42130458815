#pragma once
// The names a gather gives what it writes: the mirror archive "archive_{crc}" of a site
// URL, and a site's folder inside a site folder root, which is always a folder of its
// own below the root. Pure apart from the name checks; any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/file_location.h"

// CRC-32/BZIP2 of the bytes of the URL text.
[[nodiscard]] std::uint32_t SiteURLChecksum(std::string_view siteURL);
// "archive_" followed by the checksum in unsigned decimal.
[[nodiscard]] std::string MirrorArchiveName(std::string_view siteURL);

// The root's child named after the site. A name that gives no path component (empty, or
// longer than a file name may be) takes "site_{crc}" of the URL instead, so that the
// root itself is never taken for the site folder; a name with a character no file name
// may hold throws IllegalFileName, "." and ".." IllegalFileNameReserved.
[[nodiscard]] FileLocation SiteFolderLocation(const FileLocation& root, std::string_view siteName,
                                              std::string_view siteURL);
