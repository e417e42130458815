#pragma once
// The history database's version texts, compared byte for byte: the key of the version
// row in CONFIG, the version this tool writes and expects, and the one older version it
// upgrades in place.

#include <string_view>

inline constexpr std::string_view DBVer = "DBVer";
inline constexpr std::string_view CurrentDBVersion = "4";
inline constexpr std::string_view UpgradableDBVersion = "3";
