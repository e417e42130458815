/*
 * Builds, prints and compares inline digest values. The constructors that take an algorithm send
 * it through one check in the initialiser list, so a bad NID throws before the bytes are looked
 * at. The hex forms run the stored bytes through the same encoder and differ only in the string
 * type they return.
 */
#include "crypto/digests/hash_value.h"

#include <algorithm>

#include "data/codecs/hash_algorithm_names.h"
#include "data/codecs/hex_codec.h"
#include "data/pipeline/data_pipeline.h"
#include "foundation/templates/message_template.h"

namespace {

// Refuses 0 too, so only default construction gives a value without algorithm.
int CheckedAlgorithm(int nid) {
    if (!IsKnownHashAlgorithmNID(nid)) throw OpenSSLBadHashValueAlgorithm(nid);
    return nid;
}

}  // namespace

OpenSSLBadHashValueAlgorithm::OpenSSLBadHashValueAlgorithm(int nid)
    : ExceptionPL(
          UTF8Message{FormatText(LiteralFormatText("Bad OpenSSLHashValue algorithm NID ({n})")
                                     .Append(std::to_string(nid)))
                          .view()}) {}

OpenSSLNoAlgorithm::OpenSSLNoAlgorithm()
    : ExceptionPL(UTF8Message{"No algorithm specified in OpenSSLHashValue."}) {}

OpenSSLHashValue::OpenSSLHashValue(int algorithmNID)
    : algorithmNID_(CheckedAlgorithm(algorithmNID)) {}

OpenSSLHashValue::OpenSSLHashValue(const char* begin, const char* end, int algorithmNID)
    : algorithmNID_(CheckedAlgorithm(algorithmNID)) {
    // The order test comes first, so a negative difference is never cast to a huge size. A range
    // of 65 bytes leaves the length at 0 instead of keeping a truncated digest.
    if (begin < end && static_cast<std::size_t>(end - begin) <= kCapacity) {
        length_ = static_cast<std::uint32_t>(end - begin);
        std::copy(begin, end, bytes_.begin());
    }
}

OpenSSLHashValue::OpenSSLHashValue(const char* begin, const char* end,
                                   std::string_view algorithmName)
    : OpenSSLHashValue(begin, end, HashAlgorithmNIDFromName(algorithmName)) {}

int OpenSSLHashValue::GetAlgorithmNID() const {
    if (algorithmNID_ == 0) throw OpenSSLNoAlgorithm();
    return algorithmNID_;
}

std::string OpenSSLHashValue::ToHexString() const {
    HexEncoder encoder;
    return FilterBytesToStdString(Bytes(), Bytes() + length_, encoder);
}

AutoUString<UTF8> OpenSSLHashValue::ToHexText() const {
    HexEncoder encoder;
    return FilterBytesToText(Bytes(), Bytes() + length_, encoder);
}

// Not reflexive: an empty value differs even from itself, so two missing digests never pass as a
// match. The lengths are compared before the bytes, so std::equal stays within both digests.
bool operator==(const OpenSSLHashValue& left, const OpenSSLHashValue& right) {
    if (left.IsEmpty() || right.IsEmpty() || !left.HasAlgorithm() || !right.HasAlgorithm()) {
        return false;
    }
    return left.algorithmNID_ == right.algorithmNID_ && left.length_ == right.length_ &&
           std::equal(left.Bytes(), left.Bytes() + left.length_, right.Bytes());
}
