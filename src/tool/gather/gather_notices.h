#pragma once
// What a gather tells the console while it works: the notice that a site is large, and
// the progress dots that keep the console alive through long gathers without a line per
// file. Dots go through the tool log's console state: one gather at a time.

#include <cstdint>
#include <string_view>

// The notice for a site of these listed bytes and entries ("" for none): the 350 MB one
// first, then the 1,000-files one, then the 100 MB one. Each notice begins with a blank.
[[nodiscard]] std::string_view SiteSizeNotice(std::uint64_t listedBytes, std::uint64_t entries);

// Counts fetched files and bytes and prints a dot, starting the count again, when the
// bytes pass 10 MiB or the files reach the limit of the current kind.
class GatherProgress {
public:
    // The full site counts as one file of its size; only its bytes can print a dot.
    explicit GatherProgress(std::uint64_t fullSiteBytes);
    void AddFile(std::uint64_t bytes, std::uint32_t fileLimit);

private:
    [[nodiscard]] bool BytesExceeded() const;
    void Dot();

    std::uint32_t files_ = 1;
    std::uint64_t bytes_;
};

inline constexpr std::uint32_t kNonClientFilesPerDot = 50;
inline constexpr std::uint32_t kDiffsPerDot = 20;
