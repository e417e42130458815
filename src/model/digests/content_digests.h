#pragma once
// The two content digests of a content object: hashes over a canonical serialisation of
// its fields (sorted, so independent of field order), its name and its ID. Digest A
// hashes the contents of the XML-valued fields in UTF-8 and everything else in the
// deployment encoding; digest B hashes all contents in the deployment encoding. The
// fields "SMIME" and "__FieldCount" take no part. Pure; any thread.

#include <map>
#include <set>

#include "crypto/digests/hash_value.h"
#include "model/content/database_object.h"

struct ContentDigestPair {
    OpenSSLHashValue A;
    OpenSSLHashValue B;
};

// One pair per algorithm NID. Throws CharacterSetResult when a field's contents or the
// object's name cannot be held by the deployment encoding (no digest is made), and the
// hash set's exceptions for a NID outside the known digests.
[[nodiscard]] std::map<int, ContentDigestPair> ComputeContentDigests(const DatabaseObject& object,
                                                                     const std::set<int>& nids);
[[nodiscard]] ContentDigestPair ComputeContentDigest(const DatabaseObject& object, int nid);
