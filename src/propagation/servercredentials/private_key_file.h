#pragma once
// The server's private key from a PEM file, sealed under the machine key or plain.
// Throws the file layer's FileIOError, Windows::Error 13 for a sealed file that does
// not open under this machine's key, and ReadPrivateKeyFailed (DisabledForFIPSReadFailed
// in FIPS mode) for bytes that hold no unencrypted key. Any thread.

#include "crypto/holders/key_holders.h"
#include "foundation/files/file_location.h"

enum class KeyFileProtection { Plain, MachineSealed };

[[nodiscard]] AutoEVPPKey ReadPrivateKeyFile(const FileLocation& file,
                                             KeyFileProtection protection);
