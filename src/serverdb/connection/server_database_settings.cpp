#include "serverdb/connection/server_database_settings.h"

#include "data/settings/setting_obscuring.h"
#include "foundation/errors/failure_context.h"
#include "foundation/files/file_io_error.h"
#include "foundation/registry/registry.h"
#include "foundation/registry/vendor_registry_keys.h"
#include "serverdb/connection/data_source_drivers.h"

namespace {

std::string ReadSetting(std::string_view name, std::string_view fallback) {
    std::string value;
    if (!ReadRegistryString(RegistryRoot::LocalMachine, ServerDatabaseRegistryKey(), name, value)) {
        return std::string(fallback);
    }
    return value;
}

std::string ReadStoredPassword() { return ReadSetting("Password", ""); }

// Obscures a password that an administrator wrote in the clear, so that it stays in
// the registry only in the form that this machine alone can open.
std::string ReadPassword() {
    const std::string stored = ReadStoredPassword();
    if (stored.empty()) return {};
    std::string obscured = stored;
    if (!IsObscuredSettingText(stored)) {
        obscured = ObscureSettingText(stored);
        std::string data;
        (void)EncodeRegistryString(obscured, data);  // base64 text is always valid UTF-8
        SetRegistryValue(CreateRegistryKey(AutoRegistryKey(RegistryRoot::LocalMachine),
                                           ServerDatabaseRegistryKey()),
                         "Password", REG_SZ, data);
    }
    try {
        return UnobscureSettingText(obscured);
    } catch (const FileIOError&) {
        // The key file itself could not be read: told as the file failure it is.
        throw;
    } catch (...) {
        RethrowWithContext("The server database's Password under HKEY_LOCAL_MACHINE\\" +
                           ServerDatabaseRegistryKey() +
                           " cannot be opened with this machine's key: it was obscured on "
                           "another machine or under another key, or is damaged");
    }
}

}  // namespace

std::string ServerDatabaseRegistryKey() {
    return VendorRegistryKeyPath("Ruzodazuri Rarede\\Database");
}

ServerDatabaseSettings ReadServerDatabaseSettings() {
    ServerDatabaseSettings settings;
    settings.dataSourceName = ReadSetting("DSN", kDefaultServerDataSourceName);
    settings.user = ReadSetting("User", "");
    settings.password = ReadPassword();
    settings.isDXQ = IsDXQDataSource(settings.dataSourceName) ? 1 : 0;
    settings.useDataSourceName = DataSourceUse::DataSourceName;
    return settings;
}

bool StoredPasswordIsInTheClear() {
    const std::string stored = ReadStoredPassword();
    return !stored.empty() && !IsObscuredSettingText(stored);
}
