#pragma once
// How many bytes unpacking a site's full-site archive may write: a margin over what the
// site's directory list announces (every entry's size, one member record per entry), so
// that a damaged or hostile full site cannot fill the disk.

#include <cstdint>

#include "crypto/filelists/std_file_list.h"
#include "data/archive/compressed_file_format.h"

// Every entry's size, summed: the bytes the list announces.
[[nodiscard]] std::uint64_t ListedBytes(const STDFileList& list);

[[nodiscard]] std::uint64_t FullSiteByteLimit(const STDFileList& list);

// The failure of a full-site archive that unpacked beyond FullSiteByteLimit, naming the
// archive's address and the limit with what the list announced.
[[nodiscard]] UntrustedByteLimitExceeded FullSiteLimitExceeded(const STDFileList& list);
