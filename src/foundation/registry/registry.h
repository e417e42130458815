#pragma once
// The registry as the rest of Ferrio calls it: keys under the two predefined roots,
// typed values, enumeration of sub keys, and the Windows codes for what is missing
// (2 not found, 259 no more items, 234 more data, 5 access denied). Names and texts
// are UTF-8; string values are kept as Windows keeps them (UTF-16LE). Each call reads
// or changes the hive as a whole; no key stays open between calls, so an
// AutoRegistryKey is only a name. Functions named Try... and the Read/Write helpers
// answer their failures; the others throw Windows::Error. Any of them throws
// RegistryFileMalformed when a registry file cannot be read. Any thread may call them.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/platform/windows_error_codes.h"
#include "foundation/registry/registry_hive.h"
#include "foundation/registry/registry_tree.h"

enum class RegistryRoot { LocalMachine, CurrentUser };

// Dispositions of a created key.
inline constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

class AutoRegistryKey {
public:
    AutoRegistryKey() = default;
    // The predefined root key itself.
    explicit AutoRegistryKey(RegistryRoot root) : open_(true), root_(root) {}
    AutoRegistryKey(RegistryRoot root, std::string path, std::uint32_t disposition)
        : open_(true), root_(root), path_(std::move(path)), disposition_(disposition) {}

    bool IsOpen() const { return open_; }
    RegistryRoot Root() const { return root_; }
    // The key's path under its root, "\"-separated; empty for the root.
    const std::string& Path() const { return path_; }
    std::uint32_t Disposition() const { return disposition_; }

private:
    bool open_ = false;
    RegistryRoot root_ = RegistryRoot::LocalMachine;
    std::string path_;
    std::uint32_t disposition_ = REG_OPENED_EXISTING_KEY;
};

struct RegistrySubKeyEntry {
    std::string name;
    std::string className;           // always empty here
    std::int64_t lastWriteTime = 0;  // not kept by the registry files
};

// The registry file of a root, as the environment names it now.
std::string RegistryFilePath(RegistryRoot root);

// The hives that the functions below use. Without an override, the registry files
// named by the environment (docs/registry_file_format.md).
RegistryHive& GetRegistryHive(RegistryRoot root);

// Makes the functions below use other hives (memory hives in tests) for its lifetime.
class RegistryHivesOverride {
public:
    RegistryHivesOverride(RegistryHive& machine, RegistryHive& user);
    ~RegistryHivesOverride();
    RegistryHivesOverride(const RegistryHivesOverride&) = delete;
    RegistryHivesOverride& operator=(const RegistryHivesOverride&) = delete;

private:
    RegistryHive* previousMachine_;
    RegistryHive* previousUser_;
};

// Creates the sub key and its missing parents; leaves key unchanged on failure.
[[nodiscard]] std::uint32_t TryCreateRegistryKey(const AutoRegistryKey& parent,
                                                 std::string_view subKey, AutoRegistryKey& key);
AutoRegistryKey CreateRegistryKey(const AutoRegistryKey& parent, std::string_view subKey);
[[nodiscard]] std::uint32_t TryOpenRegistryKey(const AutoRegistryKey& parent,
                                               std::string_view subKey, AutoRegistryKey& key);
AutoRegistryKey OpenRegistryKey(const AutoRegistryKey& parent, std::string_view subKey);
bool RegistryKeyExists(const AutoRegistryKey& parent, std::string_view subKey);

// The sub key at index in enumeration order; 259 past the last.
[[nodiscard]] std::uint32_t TryEnumRegistrySubKey(const AutoRegistryKey& key, std::uint32_t index,
                                                  RegistrySubKeyEntry& entry);
// False past the last sub key; other failures throw.
bool EnumRegistrySubKey(const AutoRegistryKey& key, std::uint32_t index,
                        RegistrySubKeyEntry& entry);

// The value at index in the order values were made (name, type and bytes); 259 past
// the last.
[[nodiscard]] std::uint32_t TryEnumRegistryValue(const AutoRegistryKey& key, std::uint32_t index,
                                                 RegistryValue& value);

// Windows' value query: type and size always (when found); the data too when buffer
// is given and size is large enough, else 234 with size set to the size needed.
[[nodiscard]] std::uint32_t TryQueryRegistryValue(const AutoRegistryKey& key, std::string_view name,
                                                  std::uint32_t* type, char* buffer,
                                                  std::uint32_t* size);
// The value's type; the size and (when a buffer is given) data as above; throws.
std::uint32_t QueryRegistryValue(const AutoRegistryKey& key, std::string_view name, char* buffer,
                                 std::uint32_t& size);
[[nodiscard]] std::uint32_t TrySetRegistryValue(const AutoRegistryKey& key, std::string_view name,
                                                std::uint32_t type, std::string_view data);
void SetRegistryValue(const AutoRegistryKey& key, std::string_view name, std::uint32_t type,
                      std::string_view data);
// 2 when there is no such value.
[[nodiscard]] std::uint32_t DeleteRegistryValue(const AutoRegistryKey& key, std::string_view name);
// Deletes a sub key that has no sub keys of its own (5 when it has some, 2 when missing).
[[nodiscard]] std::uint32_t DeleteRegistryKey(const AutoRegistryKey& parent,
                                              std::string_view subKey);
// Changes are on disk when stored; answers whether the key exists.
[[nodiscard]] std::uint32_t FlushRegistryKey(const AutoRegistryKey& key);

bool RegistryValueExists(RegistryRoot root, std::string_view subKey, std::string_view name);
// A REG_SZ value up to its first NUL; false when missing, of another type or not valid.
bool ReadRegistryString(RegistryRoot root, std::string_view subKey, std::string_view name,
                        std::string& text);
// A REG_DWORD value; false when missing or of another type.
bool ReadRegistryDword(RegistryRoot root, std::string_view subKey, std::string_view name,
                       std::uint32_t& value);
// Creates the key when missing and writes the text as REG_SZ with its terminator.
bool WriteRegistryString(RegistryRoot root, std::string_view subKey, std::string_view name,
                         std::string_view text);
bool WriteRegistryDword(RegistryRoot root, std::string_view subKey, std::string_view name,
                        std::uint32_t value);
// The REG_SZ bytes of a UTF-8 text: UTF-16LE and the terminator; false when the text
// is not valid UTF-8.
bool EncodeRegistryString(std::string_view text, std::string& data);
// The text of REG_SZ bytes, up to the first NUL; false when they are not valid UTF-16.
bool DecodeRegistryString(std::string_view data, std::string& text);

// True when the key exists or could be created.
bool EnsureRegistryKey(RegistryRoot root, std::string_view subKey);
