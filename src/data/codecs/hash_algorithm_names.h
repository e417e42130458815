#pragma once
// Names and numeric identifiers (the crypto library's NIDs) of the hash algorithms
// that signed messages name in their "micalg" parameter, and a receiver that reads a
// comma-separated list of such names into a set. Pure functions; a receiver serves one
// stream on one thread.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/pipeline/byte_pipeline.h"

// "Invalid hash algorithm NID ({nid})"
class InvalidHashAlgorithmNID : public ExceptionPL {
public:
    explicit InvalidHashAlgorithmNID(int nid);
};

// "Invalid hash algorithm name ({name})"
class InvalidHashAlgorithmName : public ExceptionPL {
public:
    explicit InvalidHashAlgorithmName(std::string_view name);
};

// md5 4, sha1 64, sha224 675, sha256 672, sha384 673, sha512 674; letter case ignored,
// an optional "pgp-" or "rsa-" prefix, "sha-" accepted for "sha"; 0 when not recognised.
int HashAlgorithmNIDFromName(std::string_view name);
// The lower-case name; throws InvalidHashAlgorithmNID for any other NID.
std::string_view HashAlgorithmNameFromNID(int nid);
bool IsKnownHashAlgorithmNID(int nid);
bool IsKnownHashAlgorithmName(std::string_view name);
// Appends the name as given; throws InvalidHashAlgorithmName when it is not recognised.
void AddHashAlgorithmName(std::vector<std::string>& list, std::string_view name);

// Reads names separated by ",", skipping bytes up to 0x20, and inserts the NID of each
// recognised name into the target set; unknown names are dropped. Throws DataOverflow
// for a name longer than 20 bytes.
class HashAlgorithmReceiver : public DataReceiver {
public:
    // The set is not owned; Start clears it.
    explicit HashAlgorithmReceiver(std::set<int>* target) : target_(target) {}
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    void Finish() override { EndName(); }

private:
    void EndName();

    static constexpr std::size_t kCapacity = 20;
    char name_[kCapacity] = {};
    std::size_t length_ = 0;
    std::set<int>* target_;
};
