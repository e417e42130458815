/*
 * Maps hash names to numbers and back through one constant table, and turns a streamed name list
 * into a set of numbers. The name lookup is the one parser: the name check, the checked append and
 * the receiver all use it, with 0 as the sign of an unknown name. The receiver keeps a partly read
 * name between calls, so Finish must hand in the last one, which no comma ends.
 */
#include "data/codecs/hash_algorithm_names.h"

#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"

namespace {

struct Algorithm {
    int nid;
    std::string_view name;
    std::string_view digits;  // what follows "sha" or "sha-"
};

constexpr Algorithm kAlgorithms[] = {
    {4, "md5", ""},         {64, "sha1", "1"},      {675, "sha224", "224"},
    {672, "sha256", "256"}, {673, "sha384", "384"}, {674, "sha512", "512"},
};

}  // namespace

InvalidHashAlgorithmNID::InvalidHashAlgorithmNID(int nid)
    : ExceptionPL(UTF8Message{
          FormatText(
              LiteralFormatText("Invalid hash algorithm NID ({nid})").Append(std::to_string(nid)))
              .view()}) {}

InvalidHashAlgorithmName::InvalidHashAlgorithmName(std::string_view name)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("Invalid hash algorithm name ({name})").Append(name))
              .view()}) {}

int HashAlgorithmNIDFromName(std::string_view name) {
    // Both prefixes are four bytes long, and only one is removed: "pgp-pgp-sha1" leaves
    // "pgp-sha1", which gives 0.
    if (StartsWithIgnoringCase(name, "pgp-") || StartsWithIgnoringCase(name, "rsa-")) {
        name.remove_prefix(4);
    }
    if (EqualIgnoringCase(name, "md5")) return 4;
    if (!StartsWithIgnoringCase(name, "sha")) return 0;
    name.remove_prefix(3);
    if (!name.empty() && name.front() == '-') name.remove_prefix(1);
    for (const Algorithm& algorithm : kAlgorithms) {
        // Without the empty check a bare "sha" or "sha-" would match the md5 row and return 4.
        if (!algorithm.digits.empty() && name == algorithm.digits) return algorithm.nid;
    }
    return 0;
}

std::string_view HashAlgorithmNameFromNID(int nid) {
    for (const Algorithm& algorithm : kAlgorithms) {
        if (algorithm.nid == nid) return algorithm.name;
    }
    throw InvalidHashAlgorithmNID(nid);
}

bool IsKnownHashAlgorithmNID(int nid) {
    try {
        HashAlgorithmNameFromNID(nid);
        return true;
    } catch (const InvalidHashAlgorithmNID&) {
        return false;
    }
}

bool IsKnownHashAlgorithmName(std::string_view name) { return HashAlgorithmNIDFromName(name) != 0; }

void AddHashAlgorithmName(std::vector<std::string>& list, std::string_view name) {
    if (!IsKnownHashAlgorithmName(name)) throw InvalidHashAlgorithmName(name);
    list.emplace_back(name);
}

void HashAlgorithmReceiver::Start() {
    length_ = 0;
    target_->clear();
}

// The unsigned cast keeps bytes above 127 from counting as white space where char is signed.
// Skipped bytes vanish inside a name too: "sha 1" reads as "sha1".
void HashAlgorithmReceiver::Receive(const char* begin, const char* end) {
    for (const char* p = begin; p != end; ++p) {
        if (*p == ',') {
            EndName();
        } else if (static_cast<unsigned char>(*p) > 0x20) {
            if (length_ == kCapacity) throw DataOverflow();
            name_[length_++] = AsciiToLower(*p);
        }
    }
}

void HashAlgorithmReceiver::EndName() {
    // Empty entries, as in ",,", end here.
    if (length_ == 0) return;
    int nid = HashAlgorithmNIDFromName(std::string_view(name_, length_));
    if (nid != 0) target_->insert(nid);
    length_ = 0;
}
