#pragma once
// The names a gather gives what it writes: the mirror archive "archive_{crc}" of a site
// URL, and whether a site's name can name its folder. Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/file_name.h"

// The longest file name, in bytes, that the file systems the site folders lie on take.
inline constexpr std::size_t kLongestSiteFolderName = 255;

// CRC-32/BZIP2 of the bytes of the URL text.
[[nodiscard]] std::uint32_t SiteURLChecksum(std::string_view siteURL);
// "archive_" followed by the checksum in unsigned decimal.
[[nodiscard]] std::string MirrorArchiveName(std::string_view siteURL);

// The site name as a folder name; empty for a name that cannot be one: empty, longer than
// kLongestSiteFolderName, "." or "..", or holding a character no file name may hold.
[[nodiscard]] FileName SiteFolderName(std::string_view siteName);
