/*
 * Parses the binary agent-transform record, searches hash lists by algorithm, and gives
 * FileListEntry its deep copy. The parser checks version, type and length in that order before it
 * reads the bytes concerned, and Refuse turns the first failure into an exception.
 */
#include "crypto/filelists/file_list_entry.h"

#include <openssl/evp.h>

#include <algorithm>

namespace {

[[noreturn]] void Refuse(std::string_view reason) {
    throw InvalidSTDFileTransform(
        UTF8Message{"Invalid agent-transform (" + std::string(reason) + ")"});
}

}  // namespace

STDFileTransform ParseSTDFileTransform(std::string_view bytes) {
    if (bytes.empty() || bytes[0] != 0) Refuse("incompatible version");
    if (bytes.size() < 2) Refuse("type is missing");
    STDFileTransform transform;
    // Through unsigned char, so that a byte such as 0xFF becomes 255 and is not sign-extended
    // where char is signed.
    transform.type = static_cast<unsigned char>(bytes[1]);
    if (transform.type > 2) Refuse("unknown type");
    if (transform.type == 2) {
        const EVP_CIPHER* cipher = EVP_aes_256_cbc();
        const auto ivLength = static_cast<std::size_t>(EVP_CIPHER_get_iv_length(cipher));
        const auto keyLength = static_cast<std::size_t>(EVP_CIPHER_get_key_length(cipher));
        const std::string_view material = bytes.substr(2);
        // AES-256-CBC has a 16-byte IV and a 32-byte key, so a type 2 record needs 2 + 16 + 32 =
        // 50 bytes.
        if (material.size() < ivLength + keyLength) Refuse("encryption key size is too short");
        transform.iv = material.substr(0, ivLength);
        transform.key = material.substr(ivLength, keyLength);
    }
    return transform;
}

bool HasHashOfAlgorithm(const HashList& hashes, int algorithmNID) {
    return std::any_of(hashes.begin(), hashes.end(), [algorithmNID](const OpenSSLHashValue& hash) {
        return hash.HasAlgorithm() && hash.GetAlgorithmNID() == algorithmNID;
    });
}

// Written out because a unique_ptr can't be copied. A field added to the struct must be added here
// too, or copies will hold its default value.
FileListEntry::FileListEntry(const FileListEntry& other)
    : type(other.type),
      folder(other.folder),
      haURLName(other.haURLName),
      fileName(other.fileName),
      modificationTime(other.modificationTime),
      url(other.url),
      size(other.size),
      hashes(other.hashes),
      creationVersions(other.creationVersions),
      modificationVersions(other.modificationVersions),
      agent(other.agent ? std::make_unique<FileListAgentData>(*other.agent) : nullptr) {}

FileListEntry& FileListEntry::operator=(const FileListEntry& other) {
    // The copy is complete before anything is moved in, so if copying throws, this entry keeps its
    // old value. The temporary selects the move assignment, not this operator again.
    if (this != &other) *this = FileListEntry(other);
    return *this;
}
