#pragma once
// OpenSSLHashValue: one digest of up to 64 bytes, held inline, with the NID of its
// algorithm; a plain value, copied by value. A NID other than 0 is always one of the six
// known hash algorithms (MD5, SHA-1, SHA-224, SHA-256, SHA-384, SHA-512): constructors
// throw OpenSSLBadHashValueAlgorithm for any other, and GetAlgorithmNID throws
// OpenSSLNoAlgorithm for a value without one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "foundation/base/debuggable_exception.h"

// "Bad OpenSSLHashValue algorithm NID ({n})"
class OpenSSLBadHashValueAlgorithm : public ExceptionPL {
public:
    explicit OpenSSLBadHashValueAlgorithm(int nid);
};

// "No algorithm specified in OpenSSLHashValue."
class OpenSSLNoAlgorithm : public ExceptionPL {
public:
    OpenSSLNoAlgorithm();
};

class OpenSSLHashValue {
public:
    static constexpr std::size_t kCapacity = 64;

    // Empty, without algorithm.
    OpenSSLHashValue() = default;
    // Empty, of the algorithm.
    explicit OpenSSLHashValue(int algorithmNID);
    // The algorithm is checked first; then the bytes are kept when there are 1 to 64 of
    // them, and a longer range gives an empty value without error.
    OpenSSLHashValue(const char* begin, const char* end, int algorithmNID);
    // The algorithm by its name (md5, sha-256, rsa-sha1, ...); a name that is not
    // recognised throws OpenSSLBadHashValueAlgorithm with the NID 0.
    OpenSSLHashValue(const char* begin, const char* end, std::string_view algorithmName);

    [[nodiscard]] int GetAlgorithmNID() const;
    bool HasAlgorithm() const { return algorithmNID_ != 0; }
    bool IsEmpty() const { return length_ == 0; }
    // The digest is the first Length() bytes.
    const char* Bytes() const { return bytes_.data(); }
    std::uint32_t Length() const { return length_; }

    // Lower-case hexadecimal, two digits a byte; empty for an empty value.
    std::string ToHexString() const;
    AutoUString<UTF8> ToHexText() const;

    // Never equal when either value is empty or has no algorithm; otherwise equal when
    // algorithm, length and bytes are.
    friend bool operator==(const OpenSSLHashValue& left, const OpenSSLHashValue& right);

private:
    std::array<char, kCapacity> bytes_{};
    std::uint32_t length_ = 0;
    int algorithmNID_ = 0;
};
