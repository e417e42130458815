#pragma once
// The names a gather gives what it writes: the mirror archive "archive_{crc}" of a site
// URL, and a site's folder inside a site folder root, which is always a folder of its
// own below the root, whatever the site's name. Pure; any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/file_location.h"
#include "foundation/files/file_name.h"

// CRC-32/BZIP2 of the bytes of the URL text.
[[nodiscard]] std::uint32_t SiteURLChecksum(std::string_view siteURL);
// "archive_" followed by the checksum in unsigned decimal.
[[nodiscard]] std::string MirrorArchiveName(std::string_view siteURL);

// The site name as a folder name; empty for a name that cannot be one: empty, longer than
// a file name may be, "." or "..", or holding a character no file name may hold.
[[nodiscard]] FileName SiteFolderName(std::string_view siteName);

// The root's child named after the site. A name that SiteFolderName leaves empty takes
// "site_{crc}" of the URL instead: the names come from the vendor's lists and mastheads,
// and such a site still needs a folder, never the root itself or another site's.
[[nodiscard]] FileLocation SiteFolderLocation(const FileLocation& root, std::string_view siteName,
                                              std::string_view siteURL);
