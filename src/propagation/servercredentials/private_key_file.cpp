/*
 * Loads a PEM private key from a file: the bytes are read, unsealed when the protection asks for
 * it, and parsed from memory.
 */
#include "propagation/servercredentials/private_key_file.h"

#include <openssl/crypto.h>

#include <string>

#include "crypto/holders/bio_holders.h"
#include "data/textfiles/text_files.h"
#include "foundation/registry/data_protection.h"

AutoEVPPKey ReadPrivateKeyFile(const FileLocation& file, KeyFileProtection protection) {
    std::string bytes = ReadFileBytes(file);
    if (protection == KeyFileProtection::MachineSealed) bytes = UnprotectData(bytes);
    // The key's bytes are wiped once read, also when reading fails.
    struct Wipe {
        std::string& bytes;
        ~Wipe() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    } wipe{bytes};
    // Declared after the wipe, so the source is released before the bytes it was made from are
    // overwritten.
    AutoBIO source = NewMemoryBIO(bytes.data(), bytes.data() + bytes.size());
    return ReadPEMPrivateKey(source.get(), "");
}
