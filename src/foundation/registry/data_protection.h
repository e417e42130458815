#pragma once
// Machine-scope data protection: what any process on this machine can seal and open
// again, and no other machine can. AES-256-GCM under a 32-byte machine key kept in
// $FERRIO_MACHINE_KEY (default /var/lib/ferrio/machine.key), made with mode 0600 on
// first use. A blob is a version byte (1), the 12-byte nonce, the ciphertext and the
// 16-byte tag. Any thread may call these.

#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

// The machine key file exists but does not hold a key.
class MachineKeyInvalid : public ExceptionPL {
public:
    explicit MachineKeyInvalid(std::string_view path);
};

// Seals the bytes. A key file that cannot be read or made throws the FileIOError
// subclass of its failure, naming the file.
std::string ProtectData(std::string_view plain);
// Opens a blob; a blob sealed under another key, or damaged, throws Windows::Error 13
// ("The data is invalid.").
std::string UnprotectData(std::string_view blob);

// The key file that the two functions use.
std::string MachineKeyPath();
// Reads the key, or makes it when there is none, as the two functions would; throws as
// ProtectData does. For a caller that must know the key can be had before it changes
// anything.
void LoadOrMakeMachineKey();

// Told the key file's path when this process has just made a new machine key, so that
// the user learns that passwords sealed under an earlier key no longer open. Called
// once per key made, on the thread that made it; a key that another process made first
// is not this process's to announce. Installed before any thread starts; until then a
// new key is made without a word.
using NewMachineKeyNotice = void (*)(std::string_view keyFile);
void SetNewMachineKeyNotice(NewMachineKeyNotice notice);
