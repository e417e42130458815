/*
 * Joins the storage folder with the fixed file name and reads the key there as machine-sealed, so
 * plain PEM is refused.
 */
#include "propagation/serversigning/server_signing_key.h"

#include "propagation/servercredentials/private_key_file.h"

FileLocation GetEncryptedServerSigningKeyLocation(const FileLocation& storageFolder) {
    return FileLocation(storageFolder, FileName(kEncryptedServerSigningKeyFileName));
}

AutoEVPPKey ReadServerSigningKey(const FileLocation& keyFile) {
    return ReadPrivateKeyFile(keyFile, KeyFileProtection::MachineSealed);
}
