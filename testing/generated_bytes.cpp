#include "testing/generated_bytes.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace testing_support {

namespace {

// The table holds one period plus this much again, so that every view up to this size
// is one contiguous slice.
constexpr std::size_t kLongestView = std::size_t{1} << 20;

std::uint64_t SplitMix64(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

const std::vector<char>& PatternTable() {
    static const std::vector<char> table = [] {
        std::vector<char> bytes(kGeneratedPeriod + kLongestView);
        for (std::size_t at = 0; at < kGeneratedPeriod; ++at) {
            bytes[at] = static_cast<char>(SplitMix64(at / 8) >> (8 * (at % 8)));
        }
        std::copy_n(bytes.begin(), kLongestView, bytes.begin() + kGeneratedPeriod);
        return bytes;
    }();
    return table;
}

}  // namespace

char GeneratedByte(std::uint64_t offset) { return PatternTable()[offset % kGeneratedPeriod]; }

std::string_view GeneratedView(std::uint64_t offset, std::size_t maxSize) {
    return {PatternTable().data() + offset % kGeneratedPeriod, std::min(maxSize, kLongestView)};
}

void FillGeneratedBytes(std::uint64_t offset, std::span<char> output) {
    for (std::size_t at = 0; at < output.size();) {
        const std::string_view slice = GeneratedView(offset + at, output.size() - at);
        std::memcpy(output.data() + at, slice.data(), slice.size());
        at += slice.size();
    }
}

std::string GeneratedBytes(std::uint64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    FillGeneratedBytes(offset, bytes);
    return bytes;
}

std::optional<std::uint64_t> FirstGeneratedMismatch(std::uint64_t offset, std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view slice = GeneratedView(offset + at, bytes.size() - at);
        if (std::memcmp(slice.data(), bytes.data() + at, slice.size()) != 0) {
            const auto [mismatch, ignored] =
                std::mismatch(slice.begin(), slice.end(), bytes.begin() + at);
            return offset + at + static_cast<std::uint64_t>(mismatch - slice.begin());
        }
        at += slice.size();
    }
    return std::nullopt;
}

std::optional<std::uint64_t> FirstGeneratedFileMismatch(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(std::size_t{1} << 20);
    std::uint64_t offset = 0;
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        if (const auto mismatch =
                FirstGeneratedMismatch(offset, std::string_view(block.data(), got))) {
            return mismatch;
        }
        offset += got;
    }
    return std::nullopt;
}

}  // namespace testing_support
