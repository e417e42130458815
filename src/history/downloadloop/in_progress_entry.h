#pragma once
// What the download loop remembers of a submitted file until its job is collected: the
// record's URL-map key, its hash algorithm and hash, the size in bytes that the finished
// file must have, and the URL that the job was announced with, which names the file in the
// lines of its outcome. Keyed by job id, in id order. Main thread only.

#include <cstdint>
#include <map>
#include <string>

struct InProgressEntry {
    std::string key;
    std::string algorithm;
    std::string hash;
    std::uint64_t size = 0;
    std::string url{};
};

using InProgressMap = std::map<std::uint64_t, InProgressEntry>;
