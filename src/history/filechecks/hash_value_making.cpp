/*
 * Decodes the hash text into a fixed buffer and builds the digest value from the bytes written.
 */
#include "history/filechecks/hash_value_making.h"

#include <array>

#include "data/codecs/hex_codec.h"

NullOr<OpenSSLHashValue> MakeHashValue(std::string_view algorithm, std::string_view hash) {
    if (algorithm.empty() || hash.empty()) return std::nullopt;
    std::array<char, OpenSSLHashValue::kCapacity> bytes{};
    ConstByteRange input(hash.data(), hash.data() + hash.size());
    ByteRange output(bytes.data(), bytes.data() + bytes.size());
    HexDecoder decoder;
    decoder.Filter(input, output);
    // Digits left over mean the buffer filled up first: 130 digits would make 65 bytes, one too
    // many.
    if (!input.IsEmpty()) throw DataOverflow();
    decoder.Flush(output);
    return OpenSSLHashValue(bytes.data(), output.current, algorithm);
}
