#pragma once
// Named settings "{app}_{mod}_{var}": a text or number read once from the registry by
// a store kind (0 to 3), an application, a module (may be empty) and a variable, with
// a default that holds when the registry has nothing usable. Kinds 0 and 1 live in
// "Software\Corvane\{app}[\{mod}]" under the current user and the local machine;
// kinds 2 and 3 are client settings, value "value" of the key
// "Software\Corvane\ZurodivizuRozoza\Settings\Client\_[_]{app}_{mod}_{var}".
// Objects are values for one thread at a time; reading never fails for a missing or
// unusable value (a malformed registry file still raises RegistryFileMalformed).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/registry/registry.h"

struct NamedSettingLocation {
    RegistryRoot root;
    std::string key;
    std::string valueName;
};

// The kind of the local machine's settings.
inline constexpr std::int32_t kMachineSetting = 1;

// Where a named setting lives; none for a kind outside 0 to 3.
[[nodiscard]] std::optional<NamedSettingLocation> LocateNamedSetting(std::int32_t kind,
                                                                     std::string_view application,
                                                                     std::string_view module,
                                                                     std::string_view variable);

// The registry refused to store a named text setting.
class ConfigurationStringWriteError : public DebuggableException {};

class ConfigurationString {
public:
    ConfigurationString(std::int32_t kind, std::string_view application, std::string_view module,
                        std::string_view variable, std::string_view defaultValue);
    virtual ~ConfigurationString() = default;

    const std::string& Value() const { return value_; }
    // Stores the text as REG_SZ (creating the key) and keeps it as the value; throws
    // ConfigurationStringWriteError, keeping the old value, when that fails.
    void Write(std::string_view value);

private:
    std::int32_t kind_;
    std::string application_;
    std::string module_;
    std::string variable_;
    std::string value_;
};

class ConfigurationNumber {
public:
    // Kinds 0 and 1 read a REG_DWORD; kinds 2 and 3 an unsigned 32-bit decimal text.
    ConfigurationNumber(std::int32_t kind, std::string_view application, std::string_view module,
                        std::string_view variable, std::uint32_t defaultValue);
    virtual ~ConfigurationNumber() = default;

    std::uint32_t Value() const { return value_; }

private:
    std::int32_t kind_;
    std::string application_;
    std::string module_;
    std::string variable_;
    std::uint32_t value_;
};
