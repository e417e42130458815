#pragma once
// Settings stores: named settings of the installed client kept in the registry, one
// key per setting under "{base}\{subsection}\{name}" with the REG_SZ values "value"
// and "effective date" (a date-time text in the local zone offset). A setting with a
// date and no value is deleted: the date keeps an older value arriving later from
// bringing it back. Operations answer true or false and never raise for a missing key
// or value (a malformed registry file raises RegistryFileMalformed, except in the
// operations over all subsections and in cursors, which answer false or end). No
// key stays open between calls. A store, cursor or setting serves one thread at a time.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/registry/registry.h"
#include "foundation/time/date_time.h"

// The date of a setting that has none.
inline constexpr TimeInterval kNoEffectiveDate = std::numeric_limits<TimeInterval>::min();

namespace WindowsPlatform {

// One setting, loaded from the registry on first use and kept for the object's life.
class WindowsSetting {
public:
    WindowsSetting(RegistryRoot root, std::string_view subsectionPath, std::string_view name);

    const std::string& Name() const { return name_; }
    const std::string& KeyPath() const { return keyPath_; }

    // The key exists and holds a value or a date.
    bool Exists();
    // A date without a value.
    bool IsDeleted();
    bool HasValue();
    // Empty when absent.
    const std::string& Value();
    // kNoEffectiveDate when absent or not a date-time text.
    TimeInterval EffectiveDate();

    // Writes value and date together unless a later date is stored, which sets
    // skipped and answers false (an equal date does not skip).
    bool SetValue(std::string_view value, TimeInterval date, bool* skipped);
    // Removes the value and records the date unless a later date is stored, which
    // sets skipped and answers true.
    bool MarkDeleted(TimeInterval date, bool* skipped);
    bool WriteValue(std::string_view value);
    bool WriteEffectiveDate(TimeInterval date);
    // Missing values and keys count as removed.
    bool DeleteEffectiveDate();
    bool DeleteSettingKey();

private:
    enum class State : std::uint8_t { Unknown, Yes, No };
    void LoadState();
    void Forget();

    RegistryRoot root_;
    std::string keyPath_;
    std::string name_;
    State keyExists_ = State::Unknown;
    State valuePresent_ = State::Unknown;
    std::string value_;
    State datePresent_ = State::Unknown;
    TimeInterval date_ = kNoEffectiveDate;
};

// A cursor over the settings of one subsection, or over one setting.
class WindowsSettingIterator {
public:
    // Enumerates the subsection's settings, positioned on the first.
    WindowsSettingIterator(RegistryRoot root, std::string subsectionPath);
    // The one named setting; at end when it does not exist.
    WindowsSettingIterator(RegistryRoot root, std::string subsectionPath, std::string_view name);

    void Advance();
    bool AtEnd() const { return atEnd_; }
    const std::string& CurrentName() const { return current_->Name(); }
    const std::string& CurrentValue() { return current_->Value(); }
    TimeInterval CurrentEffectiveDate() { return current_->EffectiveDate(); }
    bool CurrentExists() { return current_->Exists(); }
    bool CurrentIsDeleted() { return current_->IsDeleted(); }
    bool DeleteCurrentEffectiveDate() { return current_->DeleteEffectiveDate(); }
    // Removes the setting's key; the next Advance finds the setting that followed it.
    bool DeleteCurrent();

    RegistryRoot GetRoot() const { return root_; }
    const std::string& GetSubsectionPath() const { return subsectionPath_; }
    bool IsSingle() const { return single_; }
    std::uint32_t GetIndex() const { return index_; }
    WindowsSetting& GetCurrentSetting() { return *current_; }

private:
    RegistryRoot root_;
    std::string subsectionPath_;
    bool single_;
    bool atEnd_ = false;
    std::uint32_t index_ = 0;
    std::optional<WindowsSetting> current_;
};

class WindowsSettingStore {
public:
    WindowsSettingStore(RegistryRoot root, std::string basePath);

    RegistryRoot GetRoot() const { return root_; }
    const std::string& GetBasePath() const { return basePath_; }
    std::string SubsectionPath(std::string_view subsection) const;

    WindowsSettingIterator OpenSubsection(std::string_view subsection) const;
    // None when either text is empty.
    [[nodiscard]] std::optional<WindowsSettingIterator> OpenSetting(std::string_view subsection,
                                                                    std::string_view name) const;

    // Settings of the obscured-setting list are stored obscured.
    bool SetValue(std::string_view subsection, std::string_view name, std::string_view value,
                  TimeInterval date, bool* skipped = nullptr);
    bool WriteValue(std::string_view subsection, std::string_view name, std::string_view value);
    bool WriteEffectiveDate(std::string_view subsection, std::string_view name, TimeInterval date);
    bool MarkDeleted(std::string_view subsection, std::string_view name, TimeInterval date,
                     bool* skipped = nullptr);

    bool FlushBase();
    bool FlushSubsection(std::string_view subsection);
    bool FlushSetting(std::string_view subsection, std::string_view name);

    bool ClearAllEffectiveDates();
    bool ClearEffectiveDates(std::string_view subsection);
    // True when the setting is gone afterwards or never existed.
    bool DeleteSetting(std::string_view subsection, std::string_view name);
    // Removes every setting whose name begins with the prefix (byte for byte).
    bool DeleteSettingsWithPrefix(std::string_view subsection, std::string_view prefix);
    bool DeleteAllSettings();
    bool DeleteSubsectionSettings(std::string_view subsection);

private:
    // Calls action for every subsection; false when a call did or an exception occurred.
    template <typename Action>
    bool ForEverySubsection(Action action);

    RegistryRoot root_;
    std::string basePath_;
};

}  // namespace WindowsPlatform

// The settings whose values are kept obscured, by registry name (exact case).
class ObfuscatedSettingList {
public:
    ObfuscatedSettingList();
    bool Contains(std::string_view name) const {
        return names_.find(std::string(name)) != names_.end();
    }

private:
    std::map<std::string, std::string> names_;
};

const ObfuscatedSettingList& ObfuscatedSettingNames();
