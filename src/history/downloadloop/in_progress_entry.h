#pragma once
// What the download loop remembers of a submitted file until its job is collected: the
// record's URL-map key, its hash algorithm and hash, and the size in bytes that the
// finished file must have. Keyed by job id, in id order. Main thread only.

#include <cstdint>
#include <map>
#include <string>

struct InProgressEntry {
    std::string key;
    std::string algorithm;
    std::string hash;
    std::uint64_t size = 0;
};

using InProgressMap = std::map<std::uint64_t, InProgressEntry>;
