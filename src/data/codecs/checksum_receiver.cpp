#include "data/codecs/checksum_receiver.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7;
constexpr int kSlices = 16;
// Long inputs are cut into groups of three lanes of kLane bytes whose checksums are
// computed side by side, so that the processor works on three independent chains.
constexpr std::size_t kLane = 256;

using Table = std::array<std::uint32_t, 256>;

struct Tables {
    // slice[0] holds, for every byte i, the CRC of i * 2^24 processed most significant
    // bit first; slice[k] the effect of a byte followed by k zero bytes, so that sixteen
    // bytes fold into the register with sixteen independent look-ups.
    std::array<Table, kSlices> slice;
    // shift[k][i] is the register i << 8k after kLane zero bytes: the operator that
    // moves a lane's register past the lane that follows it.
    std::array<Table, 4> shift;
};

constexpr std::uint32_t ZeroByte(const Table& table, std::uint32_t value) {
    return (value << 8) ^ table[value >> 24];
}

constexpr Tables MakeTables() {
    Tables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x80000000u) ? (value << 1) ^ kPolynomial : value << 1;
        }
        tables.slice[0][i] = value;
    }
    for (int k = 1; k < kSlices; ++k) {
        for (std::uint32_t i = 0; i < 256; ++i)
            tables.slice[k][i] = ZeroByte(tables.slice[0], tables.slice[k - 1][i]);
    }
    // Moving past a lane is linear in the register's bits: each entry is the sum of what
    // the lane does to its single bits, so only those 32 registers run through the lane
    // byte by byte, which keeps the build within every compiler's constexpr step limit.
    std::array<std::uint32_t, 32> bitPastLane{};
    for (int bit = 0; bit < 32; ++bit) {
        std::uint32_t value = std::uint32_t{1} << bit;
        for (std::size_t n = 0; n < kLane; ++n) value = ZeroByte(tables.slice[0], value);
        bitPastLane[bit] = value;
    }
    for (int k = 0; k < 4; ++k) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if ((i >> bit) & 1) value ^= bitPastLane[8 * k + bit];
            }
            tables.shift[k][i] = value;
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

inline std::uint32_t LoadBigEndian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Folds the 16 bytes at p into the register.
inline std::uint32_t Fold16(std::uint32_t crc, const unsigned char* p) {
    const auto& t = kTables.slice;
    std::uint32_t a = crc ^ LoadBigEndian(p);
    std::uint32_t b = LoadBigEndian(p + 4);
    std::uint32_t c = LoadBigEndian(p + 8);
    std::uint32_t d = LoadBigEndian(p + 12);
    return t[15][a >> 24] ^ t[14][(a >> 16) & 0xFF] ^ t[13][(a >> 8) & 0xFF] ^ t[12][a & 0xFF] ^
           t[11][b >> 24] ^ t[10][(b >> 16) & 0xFF] ^ t[9][(b >> 8) & 0xFF] ^ t[8][b & 0xFF] ^
           t[7][c >> 24] ^ t[6][(c >> 16) & 0xFF] ^ t[5][(c >> 8) & 0xFF] ^ t[4][c & 0xFF] ^
           t[3][d >> 24] ^ t[2][(d >> 16) & 0xFF] ^ t[1][(d >> 8) & 0xFF] ^ t[0][d & 0xFF];
}

inline std::uint32_t ShiftPastLane(std::uint32_t value) {
    const auto& s = kTables.shift;
    return s[3][value >> 24] ^ s[2][(value >> 16) & 0xFF] ^ s[1][(value >> 8) & 0xFF] ^
           s[0][value & 0xFF];
}

}  // namespace

void ChecksumReceiver::Receive(const char* begin, const char* end) {
    auto p = reinterpret_cast<const unsigned char*>(begin);
    auto stop = reinterpret_cast<const unsigned char*>(end);
    std::uint32_t crc = register_;
    // The register is linear in its start value and the data, so lanes two and three
    // start from 0 and are added in after shifting the earlier lanes past them.
    while (static_cast<std::size_t>(stop - p) >= 3 * kLane) {
        std::uint32_t first = crc, second = 0, third = 0;
        for (std::size_t offset = 0; offset < kLane; offset += kSlices) {
            first = Fold16(first, p + offset);
            second = Fold16(second, p + kLane + offset);
            third = Fold16(third, p + 2 * kLane + offset);
        }
        crc = ShiftPastLane(ShiftPastLane(first) ^ second) ^ third;
        p += 3 * kLane;
    }
    while (stop - p >= kSlices) {
        crc = Fold16(crc, p);
        p += kSlices;
    }
    for (; p < stop; ++p) crc = (crc << 8) ^ kTables.slice[0][(crc >> 24) ^ *p];
    register_ = crc;
}
