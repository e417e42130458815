/*
 * Maps a setting, given by kind, application, module and variable, to a place in the registry, and
 * reads or writes it there. Both setting classes start from the default and look the value up
 * once, in the constructor, so later changes in the registry are not seen. A kind outside 0 to 3
 * has no place: reading keeps the default and writing does nothing.
 */
#include "foundation/system/named_setting.h"

#include "foundation/registry/vendor_registry_keys.h"
#include "foundation/text/numerals.h"

std::optional<NamedSettingLocation> LocateNamedSetting(std::int32_t kind,
                                                       std::string_view application,
                                                       std::string_view module,
                                                       std::string_view variable) {
    // Kinds 0 and 1 differ only in the root, user or machine. The module is an optional subkey,
    // and the variable names the value.
    if (kind == 0 || kind == 1) {
        std::string key = VendorRegistryKeyPath(application);
        if (!module.empty()) {
            key.append("\\").append(module);
        }
        return NamedSettingLocation{
            kind == 0 ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine, std::move(key),
            std::string(variable)};
    }
    // Kinds 2 and 3 put all the names into the key: A, M and V end it in "_A_M_V" for kind 2 and
    // "__A_M_V" for kind 3. An empty module keeps its separators, as in "_A__V".
    if (kind == 2 || kind == 3) {
        std::string key = ClientRegistryKeyPath("Settings\\Client\\_");
        if (kind == 3) {
            key.push_back('_');
        }
        key.append(application).append("_").append(module).append("_").append(variable);
        return NamedSettingLocation{RegistryRoot::LocalMachine, std::move(key), "value"};
    }
    return std::nullopt;
}

ConfigurationString::ConfigurationString(std::int32_t kind, std::string_view application,
                                         std::string_view module, std::string_view variable,
                                         std::string_view defaultValue)
    : kind_(kind),
      application_(application),
      module_(module),
      variable_(variable),
      value_(defaultValue) {
    if (const auto location = LocateNamedSetting(kind_, application_, module_, variable_)) {
        // Read into a local, so that a failed read leaves the default in value_.
        std::string text;
        if (ReadRegistryString(location->root, location->key, location->valueName, text)) {
            value_ = std::move(text);
        }
    }
}

void ConfigurationString::Write(std::string_view value) {
    const auto location = LocateNamedSetting(kind_, application_, module_, variable_);
    if (!location) {
        return;
    }
    // A failed write throws before value_ changes, so the object does not claim a value that was
    // not stored.
    if (!WriteRegistryString(location->root, location->key, location->valueName, value)) {
        throw ConfigurationStringWriteError();
    }
    value_ = value;
}

ConfigurationNumber::ConfigurationNumber(std::int32_t kind, std::string_view application,
                                         std::string_view module, std::string_view variable,
                                         std::uint32_t defaultValue)
    : kind_(kind),
      application_(application),
      module_(module),
      variable_(variable),
      value_(defaultValue) {
    const auto location = LocateNamedSetting(kind_, application_, module_, variable_);
    if (!location) {
        return;
    }
    // Kinds 0 and 1 hold the number as a DWORD, the other two as decimal text.
    if (kind_ == 0 || kind_ == 1) {
        std::uint32_t number = 0;
        if (ReadRegistryDword(location->root, location->key, location->valueName, number)) {
            value_ = number;
        }
        return;
    }
    std::string text;
    if (ReadRegistryString(location->root, location->key, location->valueName, text)) {
        // value_ still holds the default here and serves as the fallback for the parse.
        value_ = ParseDecimalUInt32Or(text, value_);
    }
}
