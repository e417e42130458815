#pragma once
// The server's signing key: a PEM private key in the file "EncryptedServerSigningKey"
// of the server's storage folder, sealed under the machine key. Nothing here writes,
// logs or shows the key. ReadServerSigningKey throws what ReadPrivateKeyFile throws:
// FileIOError, Windows::Error 13 for a file sealed under another machine's key (or not
// sealed), ReadPrivateKeyFailed. Any thread.

#include "crypto/holders/key_holders.h"
#include "foundation/files/file_location.h"

inline constexpr char kEncryptedServerSigningKeyFileName[] = "EncryptedServerSigningKey";

// The key file in the given storage folder (the server's "StoragePath" setting).
[[nodiscard]] FileLocation GetEncryptedServerSigningKeyLocation(const FileLocation& storageFolder);
[[nodiscard]] AutoEVPPKey ReadServerSigningKey(const FileLocation& keyFile);
