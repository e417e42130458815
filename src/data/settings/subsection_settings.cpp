/*
 * Gives typed access to the settings of one subsection on top of a store that holds only text.
 * Getters fetch the text through GetText, parse it and report through an optional flag whether a
 * value of that kind was there; setters turn the value into text and pass it to SetText, which
 * dates it with the current time. The end of the file provides the shared store and settings of
 * the client, created on first use.
 */
#include "data/settings/subsection_settings.h"

#include <optional>

#include "foundation/registry/vendor_registry_keys.h"
#include "foundation/text/numerals.h"

namespace {

std::optional<std::uint32_t> ParseUInt32(std::string_view text) {
    std::uint32_t value = 0;
    return TryParseDecimalUInt32(text, value) == NumeralStatus::Ok ? std::optional(value)
                                                                   : std::nullopt;
}

std::optional<std::uint64_t> ParseUInt64(std::string_view text) {
    std::uint64_t value = 0;
    return ScanDecimalUInt64(text, value) == NumeralStatus::Ok ? std::optional(value)
                                                               : std::nullopt;
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    std::int64_t value = 0;
    return ScanDecimalInt64(text, value) == NumeralStatus::Ok ? std::optional(value) : std::nullopt;
}

// Common ending of most getters: sets the flag when the caller passed one, and turns a missing
// value into zero, false or empty text. Only the flag tells a stored 0 from no number.
template <typename Number>
Number Found(std::optional<Number> value, bool* found) {
    if (found != nullptr) {
        *found = value.has_value();
    }
    return value.value_or(Number{});
}

}  // namespace

// Keeps a reference to the store, which must outlive this object.
CVNSubsectionSettings::CVNSubsectionSettings(WindowsPlatform::WindowsSettingStore& store,
                                             std::string subsection)
    : store_(store), subsection_(std::move(subsection)) {}

std::string CVNSubsectionSettings::GetText(std::string_view name, bool* found) {
    std::optional<std::string> text;
    // No cursor comes back for an empty subsection or name, which then reads as not found.
    if (auto cursor = store_.OpenSetting(subsection_, name)) {
        WindowsPlatform::WindowsSetting& setting = cursor->GetCurrentSetting();
        // AtEnd is not checked: a missing or deleted setting has no value, so this test covers
        // both. It relies on a one-setting cursor holding its setting even at the end.
        if (setting.HasValue()) {
            // Copied, because the returned reference belongs to the cursor, which ends with this
            // block.
            text = setting.Value();
        }
    }
    return Found(std::move(text), found);
}

bool CVNSubsectionSettings::SetText(std::string_view name, std::string_view value) {
    // Answers false when the stored date lies in the future, and without a skipped argument the
    // caller cannot tell that from a failed write.
    return store_.SetValue(subsection_, name, value, GetCurrentSystemTime());
}

bool CVNSubsectionSettings::WriteText(std::string_view name, std::string_view value) {
    // Passes no date, unlike SetText.
    return store_.WriteValue(subsection_, name, value);
}

std::uint32_t CVNSubsectionSettings::GetUInt32(std::string_view name, bool* found) {
    bool hasText = false;
    const std::string text = GetText(name, &hasText);
    return Found(hasText ? ParseUInt32(text) : std::nullopt, found);
}

bool CVNSubsectionSettings::SetUInt32(std::string_view name, std::uint32_t value) {
    return SetText(name, std::to_string(value));
}

std::uint64_t CVNSubsectionSettings::GetUInt64(std::string_view name, bool* found) {
    bool hasText = false;
    const std::string text = GetText(name, &hasText);
    return Found(hasText ? ParseUInt64(text) : std::nullopt, found);
}

bool CVNSubsectionSettings::SetUInt64(std::string_view name, std::uint64_t value) {
    return SetText(name, std::to_string(value));
}

std::int64_t CVNSubsectionSettings::GetInt64(std::string_view name, std::uint32_t options,
                                             bool* found) {
    bool hasText = false;
    const std::string text = GetText(name, &hasText);
    std::optional<std::int64_t> value;
    if (hasText) {
        value = ParseInt64(text);
        // Signed parsing comes first; only text it refuses is tried as unsigned. With the option,
        // "18446744073709551615" gives -1 and "9223372036854775808" gives the lowest int64;
        // without it both are not found.
        if (!value && (options & kAcceptUnsignedInt64) != 0) {
            if (const auto bits = ParseUInt64(text)) {
                value = static_cast<std::int64_t>(*bits);
            }
        }
    }
    return Found(value, found);
}

// A negative number reads back only with kAcceptUnsignedInt64: -1 is stored as
// "18446744073709551615", which plain GetInt64 reports as not found.
bool CVNSubsectionSettings::SetInt64(std::string_view name, std::int64_t value) {
    // Written as the unsigned number with the same bits, as the client writes it.
    return SetUInt64(name, static_cast<std::uint64_t>(value));
}

bool CVNSubsectionSettings::GetBool(std::string_view name, bool* found) {
    bool isNumber = false;
    const std::uint32_t number = GetUInt32(name, &isNumber);
    std::optional<bool> value;
    // Only 0 and 1 are truth values; a stored "2" is a valid number but counts as not found.
    if (isNumber && number <= 1) {
        value = number == 1;
    }
    return Found(value, found);
}

bool CVNSubsectionSettings::SetBool(std::string_view name, bool value) {
    return SetUInt32(name, value ? 1 : 0);
}

FileLocation CVNSubsectionSettings::GetLocation(std::string_view name, bool* found) {
    bool hasText = false;
    const std::string text = GetText(name, &hasText);
    if (found != nullptr) {
        *found = hasText;
    }
    // No parsing can fail here, so any stored text counts as found, even empty text.
    return hasText ? FileLocation(text) : FileLocation();
}

bool CVNSubsectionSettings::SetLocation(std::string_view name, const FileLocation& location) {
    return SetText(name, location.GetText());
}

bool CVNSubsectionSettings::Flush() { return store_.FlushSubsection(subsection_); }

bool CVNSubsectionSettings::FlushSetting(std::string_view name) {
    return store_.FlushSetting(subsection_, name);
}

bool CVNSubsectionSettings::ClearEffectiveDates() {
    return store_.ClearEffectiveDates(subsection_);
}

WindowsPlatform::WindowsSettingStore& GetClientSettingStore() {
    // Holds just the root and base path, so hives replaced later still take effect through the
    // same object.
    static WindowsPlatform::WindowsSettingStore store(RegistryRoot::LocalMachine,
                                                      ClientRegistryKeyPath("Settings"));
    return store;
}

CVNSubsectionSettings& GetClientSubsectionSettings() {
    // Fetching the store inside the initializer completes it first, so at exit it is destroyed
    // after the settings that refer to it.
    static CVNSubsectionSettings settings(GetClientSettingStore(), "Client");
    return settings;
}

bool ReadClientSetting(std::string_view name, FileLocation& location,
                       const FileLocation& defaultLocation) {
    bool found = false;
    FileLocation read = GetClientSubsectionSettings().GetLocation(name, &found);
    // The location is assigned in both cases. An empty stored text counts as found and does not
    // bring in the default.
    location = found ? std::move(read) : defaultLocation;
    return found;
}

std::string PrependDoubleUnderscore(std::string_view name) { return "__" + std::string(name); }
