/*
 * Offers registry calls in the Windows style on top of two hives, one for the machine and one for
 * the user. An open key is just a root and a path, not a hold on a node, so each operation looks
 * the path up again inside the hive's Read or Change. The Try functions answer Win32 codes, and
 * their plain counterparts pass those codes to CheckWin32Result. The helpers that take a root and
 * a path skip the open step and answer a bool.
 */
#include "foundation/registry/registry.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "foundation/errors/windows_error.h"
#include "foundation/platform/ferrio_locations.h"
#include "foundation/registry/internal/utf16_bytes.h"
#include "foundation/registry/registry_export_format.h"

namespace {

// Null means that no override is in force and GetRegistryHive uses the file hive.
std::atomic<RegistryHive*> g_machineOverride{nullptr};
std::atomic<RegistryHive*> g_userOverride{nullptr};

// Splits both paths and joins the parts with single backslashes: "A" and "B\C" give "A\B\C".
// Callers with no parent pass an empty one to bring a path into the same form.
std::string JoinKeyPath(std::string_view parent, std::string_view subKey) {
    std::string path;
    for (const std::string_view part : SplitRegistryPath(parent)) {
        path.append(path.empty() ? "" : "\\").append(part);
    }
    for (const std::string_view part : SplitRegistryPath(subKey)) {
        path.append(path.empty() ? "" : "\\").append(part);
    }
    return path;
}

// One unfit part rejects the whole path; a path that splits into no parts passes.
bool StorablePath(std::string_view path) {
    for (const std::string_view part : SplitRegistryPath(path)) {
        if (!IsStorableRegistryName(part)) {
            return false;
        }
    }
    return true;
}

// Runs look on the key's node inside one hive read. The node is meant for use during that call, so
// callers copy out what they need.
std::uint32_t ReadKey(const AutoRegistryKey& key,
                      const std::function<std::uint32_t(const RegistryKeyNode&)>& look) {
    if (!key.IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    // Stays in place when the path leads nowhere, since look is not called then. A failure of the
    // read itself takes precedence over it.
    std::uint32_t code = ERROR_FILE_NOT_FOUND;
    const std::uint32_t readCode =
        GetRegistryHive(key.Root()).Read([&](const RegistryKeyNode& root) {
            if (const RegistryKeyNode* node = root.FindPath(key.Path())) {
                code = look(*node);
            }
        });
    return readCode != 0 ? readCode : code;
}

// The write counterpart of ReadKey: a missing key or a refusal by change is handed to the hive as
// the callback's result, and the hive's answer goes back to the caller.
std::uint32_t ChangeKey(const AutoRegistryKey& key,
                        const std::function<std::uint32_t(RegistryKeyNode&)>& change) {
    if (!key.IsOpen()) {
        return ERROR_INVALID_HANDLE;
    }
    return GetRegistryHive(key.Root()).Change([&](RegistryKeyNode& root) {
        RegistryKeyNode* node = root.FindPath(key.Path());
        return node == nullptr ? ERROR_FILE_NOT_FOUND : change(*node);
    });
}

}  // namespace

std::string RegistryFilePath(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? WindowsPlatform::MachineRegistryFile()
                                              : WindowsPlatform::UserRegistryFile();
}

// The override is looked up on every call, so a change of override takes effect at the next
// operation. The file hives are built on first use without an override, and their paths are fixed
// at that moment.
RegistryHive& GetRegistryHive(RegistryRoot root) {
    if (root == RegistryRoot::LocalMachine) {
        if (RegistryHive* hive = g_machineOverride.load()) {
            return *hive;
        }
        static FileRegistryHive machine(RegistryFilePath(root), "HKEY_LOCAL_MACHINE");
        return machine;
    }
    if (RegistryHive* hive = g_userOverride.load()) {
        return *hive;
    }
    static FileRegistryHive user(RegistryFilePath(root), "HKEY_CURRENT_USER");
    return user;
}

// Keeps the pointers it replaces, so overrides can nest: with A outside and B inside, the end of B
// brings A back. They must end in reverse order, and the hives must outlive the override.
RegistryHivesOverride::RegistryHivesOverride(RegistryHive& machine, RegistryHive& user)
    : previousMachine_(g_machineOverride.exchange(&machine)),
      previousUser_(g_userOverride.exchange(&user)) {}

RegistryHivesOverride::~RegistryHivesOverride() {
    g_machineOverride.store(previousMachine_);
    g_userOverride.store(previousUser_);
}

std::uint32_t TryCreateRegistryKey(const AutoRegistryKey& parent, std::string_view subKey,
                                   AutoRegistryKey& key) {
    if (!StorablePath(subKey)) {
        return ERROR_INVALID_PARAMETER;
    }
    bool created = false;
    AutoRegistryKey existing;
    // Opening is tried first so that an existing key needs no change to the hive. Any failure to
    // open leads on to ChangeKey, whose code is the one reported.
    if (TryOpenRegistryKey(parent, subKey, existing) != 0) {
        if (const std::uint32_t code = ChangeKey(parent, [&](RegistryKeyNode& node) {
                node.CreatePath(subKey, &created);
                return ERROR_SUCCESS;
            })) {
            return code;
        }
    }
    // Reached on success alone, so key keeps its old content after an error. The last argument
    // tells the caller whether CreatePath reported a new key.
    key = AutoRegistryKey(parent.Root(), JoinKeyPath(parent.Path(), subKey),
                          created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY);
    return 0;
}

AutoRegistryKey CreateRegistryKey(const AutoRegistryKey& parent, std::string_view subKey) {
    AutoRegistryKey key;
    CheckWin32Result(TryCreateRegistryKey(parent, subKey, key));
    return key;
}

// Proves that the path exists at this moment and then records it. If the key is deleted later,
// operations on the opened key answer ERROR_FILE_NOT_FOUND.
std::uint32_t TryOpenRegistryKey(const AutoRegistryKey& parent, std::string_view subKey,
                                 AutoRegistryKey& key) {
    const std::uint32_t code = ReadKey(parent, [&](const RegistryKeyNode& node) {
        return node.FindPath(subKey) == nullptr ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    });
    if (code == 0) {
        key = AutoRegistryKey(parent.Root(), JoinKeyPath(parent.Path(), subKey),
                              REG_OPENED_EXISTING_KEY);
    }
    return code;
}

AutoRegistryKey OpenRegistryKey(const AutoRegistryKey& parent, std::string_view subKey) {
    AutoRegistryKey key;
    CheckWin32Result(TryOpenRegistryKey(parent, subKey, key));
    return key;
}

// Any failure counts as absence, also a closed parent or a hive that cannot be read.
bool RegistryKeyExists(const AutoRegistryKey& parent, std::string_view subKey) {
    AutoRegistryKey key;
    return TryOpenRegistryKey(parent, subKey, key) == 0;
}

// Each call reads the hive anew and steps to the index from the start. Deleting the sub-key at
// index 0 during a loop moves the next one to 0, so a loop that goes on to 1 misses it.
std::uint32_t TryEnumRegistrySubKey(const AutoRegistryKey& key, std::uint32_t index,
                                    RegistrySubKeyEntry& entry) {
    return ReadKey(key, [&](const RegistryKeyNode& node) {
        if (index >= node.SubKeys().size()) {
            return ERROR_NO_MORE_ITEMS;
        }
        auto place = node.SubKeys().begin();
        std::advance(place, index);
        entry = RegistrySubKeyEntry{place->second.Name(), {}, 0};
        return ERROR_SUCCESS;
    });
}

bool EnumRegistrySubKey(const AutoRegistryKey& key, std::uint32_t index,
                        RegistrySubKeyEntry& entry) {
    const std::uint32_t code = TryEnumRegistrySubKey(key, index, entry);
    // The end of the list is the normal way out of a loop, so it is kept apart from real failures.
    if (code == ERROR_NO_MORE_ITEMS) {
        return false;
    }
    CheckWin32Result(code);
    return true;
}

// Copies the value out, so it stays usable after the read; at the end of the list value is left as
// it was.
std::uint32_t TryEnumRegistryValue(const AutoRegistryKey& key, std::uint32_t index,
                                   RegistryValue& value) {
    return ReadKey(key, [&](const RegistryKeyNode& node) {
        if (index >= node.Values().size()) {
            return ERROR_NO_MORE_ITEMS;
        }
        value = node.Values()[index];
        return ERROR_SUCCESS;
    });
}

// A null buffer asks for type and size and succeeds. With a buffer too small nothing is copied,
// but type and size are still set: 6 bytes of data and a size of 4 give ERROR_MORE_DATA and a size
// of 6.
std::uint32_t TryQueryRegistryValue(const AutoRegistryKey& key, std::string_view name,
                                    std::uint32_t* type, char* buffer, std::uint32_t* size) {
    return ReadKey(key, [&](const RegistryKeyNode& node) {
        const RegistryValue* value = node.FindValue(name);
        if (value == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (type != nullptr) {
            *type = value->type;
        }
        const auto needed = static_cast<std::uint32_t>(value->data.size());
        std::uint32_t code = ERROR_SUCCESS;
        // The caller's capacity must be compared here, before the needed size overwrites it below.
        if (buffer != nullptr) {
            if (size == nullptr || *size < needed) {
                code = ERROR_MORE_DATA;
            } else {
                std::memcpy(buffer, value->data.data(), needed);
            }
        }
        if (size != nullptr) {
            *size = needed;
        }
        return code;
    });
}

// On entry size is the capacity of buffer, on return the size of the data.
std::uint32_t QueryRegistryValue(const AutoRegistryKey& key, std::string_view name, char* buffer,
                                 std::uint32_t& size) {
    std::uint32_t type = REG_NONE;
    CheckWin32Result(TryQueryRegistryValue(key, name, &type, buffer, &size));
    return type;
}

// The name is checked before the hive is touched. The data is copied by length, so zero bytes
// inside it are kept.
std::uint32_t TrySetRegistryValue(const AutoRegistryKey& key, std::string_view name,
                                  std::uint32_t type, std::string_view data) {
    if (!IsStorableRegistryName(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    return ChangeKey(key, [&](RegistryKeyNode& node) {
        node.SetValue(name, type, std::string(data));
        return ERROR_SUCCESS;
    });
}

void SetRegistryValue(const AutoRegistryKey& key, std::string_view name, std::uint32_t type,
                      std::string_view data) {
    CheckWin32Result(TrySetRegistryValue(key, name, type, data));
}

std::uint32_t DeleteRegistryValue(const AutoRegistryKey& key, std::string_view name) {
    // A look beforehand spares the hive a change when there is nothing to delete. Any failure of
    // this read is answered as ERROR_FILE_NOT_FOUND.
    if (ReadKey(key, [&](const RegistryKeyNode& node) {
            return node.FindValue(name) == nullptr ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
        }) != 0) {
        return ERROR_FILE_NOT_FOUND;
    }
    return ChangeKey(key, [&](RegistryKeyNode& node) {
        // Tested again because the value may have gone between the read and the change.
        return node.DeleteValue(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

// Deletes a key without sub-keys from its direct owner. With the parent at P and the sub-key
// "A\B", the owner is "P\A" and the name is B. An empty list of parts is refused, so the parent
// cannot delete itself this way.
std::uint32_t DeleteRegistryKey(const AutoRegistryKey& parent, std::string_view subKey) {
    const std::vector<std::string_view> parts = SplitRegistryPath(subKey);
    if (parts.empty()) {
        return ERROR_INVALID_PARAMETER;
    }
    std::string ownerPath(parent.Path());
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        ownerPath = JoinKeyPath(ownerPath, parts[i]);
    }
    const AutoRegistryKey owner(parent.Root(), ownerPath, REG_OPENED_EXISTING_KEY);
    const std::string_view name = parts.back();
    // Used twice: first in a read, to refuse without a change, then inside the change, where the
    // answer still holds when the key is removed. A key that has sub-keys gives
    // ERROR_ACCESS_DENIED.
    const auto check = [&](const RegistryKeyNode& node) {
        const RegistryKeyNode* target = node.FindSubKey(name);
        if (target == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        return target->SubKeys().empty() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    };
    if (const std::uint32_t code = ReadKey(owner, check)) {
        return code;
    }
    return ChangeKey(owner, [&](RegistryKeyNode& node) {
        const std::uint32_t code = check(node);
        if (code == ERROR_SUCCESS) {
            node.DeleteSubKey(name);
        }
        return code;
    });
}

// Writes nothing itself; it answers whether the hive can be read and the key is still there.
std::uint32_t FlushRegistryKey(const AutoRegistryKey& key) {
    return ReadKey(key, [](const RegistryKeyNode&) { return ERROR_SUCCESS; });
}

// Asks with a null buffer, so no data is copied, and a value of any type counts.
bool RegistryValueExists(RegistryRoot root, std::string_view subKey, std::string_view name) {
    std::uint32_t size = 0;
    const std::uint32_t code = TryQueryRegistryValue(
        AutoRegistryKey(root, JoinKeyPath({}, subKey), REG_OPENED_EXISTING_KEY), name, nullptr,
        nullptr, &size);
    return code == ERROR_SUCCESS || code == ERROR_MORE_DATA;
}

namespace {

// A missing key, a missing value, another type and a failed read all answer false and leave data
// alone. The code from ReadKey can be dropped because found already tells them from success.
bool ReadTypedValue(RegistryRoot root, std::string_view subKey, std::string_view name,
                    std::uint32_t wanted, std::string& data) {
    bool found = false;
    ReadKey(AutoRegistryKey(root, JoinKeyPath({}, subKey), REG_OPENED_EXISTING_KEY),
            [&](const RegistryKeyNode& node) {
                const RegistryValue* value = node.FindValue(name);
                if (value != nullptr && value->type == wanted) {
                    data = value->data;
                    found = true;
                }
                return ERROR_SUCCESS;
            });
    return found;
}

}  // namespace

// Adds the two-byte terminator that the encoded text lacks: "Hi" becomes 48 00 69 00 00 00.
bool EncodeRegistryString(std::string_view text, std::string& data) {
    if (!WindowsPlatform::internal::Utf8ToUtf16LEBytes(text, data)) {
        return false;
    }
    data.append(2, '\0');
    return true;
}

bool DecodeRegistryString(std::string_view data, std::string& text) {
    // Drops an odd last byte, so 7 bytes are read as 6 and i + 1 stays in range below.
    data = data.substr(0, data.size() & ~std::size_t{1});
    // Cuts at the first zero unit; data without a terminator is used whole. Stepping by units
    // matters: 41 00 00 01 has two zero bytes side by side but holds two characters, not an end.
    for (std::size_t i = 0; i < data.size(); i += 2) {
        if (data[i] == '\0' && data[i + 1] == '\0') {
            data = data.substr(0, i);
            break;
        }
    }
    return WindowsPlatform::internal::Utf16LEBytesToUtf8(data, text);
}

bool ReadRegistryString(RegistryRoot root, std::string_view subKey, std::string_view name,
                        std::string& text) {
    std::string data;
    return ReadTypedValue(root, subKey, name, REG_SZ, data) && DecodeRegistryString(data, text);
}

// The value is left untouched unless the type is REG_DWORD and the data is four bytes long.
bool ReadRegistryDword(RegistryRoot root, std::string_view subKey, std::string_view name,
                       std::uint32_t& value) {
    std::string data;
    if (!ReadTypedValue(root, subKey, name, REG_DWORD, data) || data.size() != 4) {
        return false;
    }
    value = 0;
    // Starts from the highest byte, which is stored last: 01 02 00 00 gives 513.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
    }
    return true;
}

namespace {

// Creates the path and sets the value within one change, so the two steps reach the hive together.
// The names are checked first, before any key is created.
bool WriteValue(RegistryRoot root, std::string_view subKey, std::string_view name,
                std::uint32_t type, std::string_view data) {
    if (!StorablePath(subKey) || !IsStorableRegistryName(name)) {
        return false;
    }
    return GetRegistryHive(root).Change([&](RegistryKeyNode& rootNode) {
        rootNode.CreatePath(subKey).SetValue(name, type, std::string(data));
        return ERROR_SUCCESS;
    }) == ERROR_SUCCESS;
}

}  // namespace

// Text that is not valid UTF-8 stops here, before the hive is touched.
bool WriteRegistryString(RegistryRoot root, std::string_view subKey, std::string_view name,
                         std::string_view text) {
    std::string data;
    return EncodeRegistryString(text, data) && WriteValue(root, subKey, name, REG_SZ, data);
}

bool WriteRegistryDword(RegistryRoot root, std::string_view subKey, std::string_view name,
                        std::uint32_t value) {
    // Lowest byte first, as ReadRegistryDword expects: 258 becomes 02 01 00 00.
    const char data[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                          static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    // The length is given because the data may hold zero bytes, at which a plain character pointer
    // would end.
    return WriteValue(root, subKey, name, REG_DWORD, std::string_view(data, 4));
}

// Succeeds whether the key was there or had to be made; the opened key is dropped.
bool EnsureRegistryKey(RegistryRoot root, std::string_view subKey) {
    AutoRegistryKey key;
    return TryCreateRegistryKey(AutoRegistryKey(root), subKey, key) == 0;
}
