/*
 * Finds the client's masthead by reading the storage folder from the registry and appending the
 * fixed file name. The reader turns the stored UTF-16LE bytes into UTF-8, and its exceptions pass
 * through the locating function unchanged.
 */
#include "foundation/system/client_masthead_location.h"

#include "foundation/base/utf_transcoding.h"
#include "foundation/log/log_line.h"
#include "foundation/registry/vendor_registry_keys.h"

std::string ReadRegistrySZValue(RegistryRoot root, std::string_view subKey, std::string_view name) {
    const AutoRegistryKey key = OpenRegistryKey(AutoRegistryKey(root), subKey);
    std::uint32_t size = 0;
    // The first query passes no buffer and only learns the size; the second fetches the bytes.
    QueryRegistryValue(key, name, nullptr, size);
    // An odd size gets one zero byte more, so 3 bytes become 4 and the last unit has a high byte.
    std::string data(size + size % 2, '\0');
    const std::uint32_t type = QueryRegistryValue(key, name, data.data(), size);
    // Tested before the type, so an empty value of another type also throws RegistryValueIsEmpty.
    if (size == 0) {
        throw RegistryValueIsEmpty();
    }
    if (type != REG_SZ) {
        throw WrongRegistryType();
    }
    std::u16string units(data.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                         (static_cast<unsigned char>(data[2 * i + 1]) << 8));
    }
    units.resize(std::u16string_view(units).find(u'\0') == std::u16string_view::npos
                     ? units.size()
                     : std::u16string_view(units).find(u'\0'));
    return std::string(UTF8FromUTF16(units).view());
}

FileLocation LocateClientActionSiteMasthead() {
    const std::string storagePath = ReadRegistrySZValue(
        RegistryRoot::LocalMachine, ClientRegistryKeyPath("GlobalOptions"), "StoragePath");
    if (storagePath.empty()) {
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "Client StoragePath Registry entry missing.";
        }
        throw UnknownMastheadLocation();
    }
    return FileLocation(FileLocation(storagePath), "ActionSite.amdm");
}
