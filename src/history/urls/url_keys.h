#pragma once
// The keys of the URL map: size ":" hash for a file the tool downloads, "M:" size ":"
// hash for one fetched by hand. Keys compare byte-wise. Stateless; any thread.

#include <string>
#include <string_view>

enum class DownloadKind { Automatic, Manual };

[[nodiscard]] std::string UrlKey(std::string_view size, std::string_view hash);
[[nodiscard]] std::string ManualUrlKey(std::string_view size, std::string_view hash);
[[nodiscard]] std::string UrlKeyOfKind(DownloadKind kind, std::string_view size,
                                       std::string_view hash);
