#pragma once
// The hash algorithms a download may be identified by, "sha256" before "sha1": one
// process-wide record, created on first use under a lock and never changed or freed, so
// copies taken from it are read without the lock on any thread.

#include <string>
#include <string_view>
#include <vector>

struct AcceptedHashAlgorithms {
    // Copied by each mirror-download parser.
    std::vector<std::string> download;
    // Read by the server-side code.
    std::vector<std::string> general;
};

const AcceptedHashAlgorithms& GetAcceptedHashAlgorithms();
// Copies taken under the record's lock.
std::vector<std::string> CopyAcceptedHashAlgorithms(const AcceptedHashAlgorithms& record);
std::vector<std::string> CopyDownloadHashAlgorithms(const AcceptedHashAlgorithms& record);
// Whether the name is in the general list, ASCII case ignored.
[[nodiscard]] bool IsAcceptedHashAlgorithm(const AcceptedHashAlgorithms& record,
                                           std::string_view name);
