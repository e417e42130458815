#include "data/checksum_receiver.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7;
constexpr int kSlices = 8;

// Table 0 holds, for every byte i, the CRC of i * 2^24 processed most significant bit
// first. Table k holds the effect of a byte followed by k zero bytes, so that eight
// bytes can be folded into the register with eight independent look-ups.
using Tables = std::array<std::array<std::uint32_t, 256>, kSlices>;

constexpr Tables MakeTables() {
    Tables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x80000000u) ? (value << 1) ^ kPolynomial : value << 1;
        }
        tables[0][i] = value;
    }
    for (int k = 1; k < kSlices; ++k) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t previous = tables[k - 1][i];
            tables[k][i] = (previous << 8) ^ tables[0][previous >> 24];
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

std::uint32_t LoadBigEndian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

void ChecksumReceiver::Receive(const char* begin, const char* end) {
    auto p = reinterpret_cast<const unsigned char*>(begin);
    auto stop = reinterpret_cast<const unsigned char*>(end);
    std::uint32_t crc = register_;
    while (stop - p >= kSlices) {
        std::uint32_t high = crc ^ LoadBigEndian(p);
        std::uint32_t low = LoadBigEndian(p + 4);
        crc = kTables[7][high >> 24] ^ kTables[6][(high >> 16) & 0xFF] ^
              kTables[5][(high >> 8) & 0xFF] ^ kTables[4][high & 0xFF] ^
              kTables[3][low >> 24] ^ kTables[2][(low >> 16) & 0xFF] ^
              kTables[1][(low >> 8) & 0xFF] ^ kTables[0][low & 0xFF];
        p += kSlices;
    }
    for (; p < stop; ++p) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ *p];
    register_ = crc;
}
