#pragma once
// The free-space rule of a download: the files to fetch need their content size S plus
// 300 bytes for each distinct file U, and the cache folder's volume must have that much
// free. The free space is asked through a query that tests replace. Main thread.

#include <cstdint>
#include <functional>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "history/toollog/tool_logger.h"
#include "history/urls/fr_url_map_manager.h"

// "Cache folder does not have enough space to download. Required={required}MB,
// Avaiable={available}MB", the sizes in whole MiB rounded down.
class NotEnoughSpace : public ExceptionPL {
public:
    NotEnoughSpace(std::uint64_t contentBytes, std::uint64_t availableBytes);
};

// The free bytes of the volume of a folder; the tool asks the file system.
using FreeSpaceQuery = std::function<std::uint64_t(const FileLocation& folder)>;

inline constexpr std::uint64_t kSpaceAllowancePerFile = 300;

// S + 300 x U, saturating rather than wrapping.
[[nodiscard]] std::uint64_t RequiredSpace(const DownloadTotals& totals);

// Whole MiB, rounded down, as the space messages show sizes.
[[nodiscard]] std::uint64_t WholeMegabytes(std::uint64_t bytes);

// Logs the figures ("debug"); when the required space exceeds the available one, logs it
// ("critical"), reports the error and throws NotEnoughSpace. Free space equal to the
// required space is enough.
void CheckSpaceForDownload(const DownloadTotals& totals, std::uint64_t availableBytes,
                           std::uint64_t files, ToolLogger& log);
