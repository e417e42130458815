/*
 * Keeps settings in the registry, one key per setting, holding a value and an effective date as
 * two strings. The store builds the paths and hands single settings to WindowsSetting, which
 * caches what it read, and whole subsections to an iterator over their keys. Dated writes compare
 * with the stored date inside the registry change, so the later date wins. A deleted setting keeps
 * its date without a value, which lets the deletion hold against older writes.
 */
#include "data/settings/settings_store.h"

#include "data/settings/setting_obscuring.h"
#include "foundation/grammar/time_language.h"

namespace {

constexpr std::string_view kValueName = "value";
constexpr std::string_view kDateName = "effective date";
// Answered inside a change that must store nothing because a later date is stored.
constexpr std::uint32_t kSkippedChange = 0xFFFFFFFF;

std::string JoinPath(std::string_view parent, std::string_view child) {
    std::string path(parent);
    path.append("\\").append(child);
    return path;
}

// An empty or unparsable text counts as no date, so a damaged date does not stop later dated
// writes.
TimeInterval DateOfText(std::string_view text) {
    if (text.empty()) {
        return kNoEffectiveDate;
    }
    try {
        return ParseTime(text).ToMicrosecondsSinceEpoch();
    } catch (const DebuggableException&) {
        return kNoEffectiveDate;
    }
}

// The checks run from left to right: the null test must come first, and decoding is tried only for
// a string value.
TimeInterval DateOfValue(const RegistryValue* value) {
    std::string text;
    if (value == nullptr || value->type != REG_SZ || !DecodeRegistryString(value->data, text)) {
        return kNoEffectiveDate;
    }
    return DateOfText(text);
}

std::string DateText(TimeInterval date) {
    return std::string(FormatTimeIntervalAsDateTime(date, GetLocalZoneOffset()).view());
}

}  // namespace

namespace WindowsPlatform {

WindowsSetting::WindowsSetting(RegistryRoot root, std::string_view subsectionPath,
                               std::string_view name)
    : root_(root), keyPath_(JoinPath(subsectionPath, name)), name_(name) {}

// Reads the registry once and serves the accessors from memory until Forget. Changes made
// elsewhere in the meantime are not seen by this object.
void WindowsSetting::LoadState() {
    if (keyExists_ != State::Unknown && valuePresent_ != State::Unknown &&
        datePresent_ != State::Unknown) {
        return;
    }
    // The answers for an absent key are set first, so the early return in the callback leaves a
    // complete state and stale text from before Forget is gone.
    keyExists_ = State::No;
    valuePresent_ = State::No;
    datePresent_ = State::No;
    value_.clear();
    date_ = kNoEffectiveDate;
    GetRegistryHive(root_).Read([&](const RegistryKeyNode& root) {
        const RegistryKeyNode* key = root.FindPath(keyPath_);
        if (key == nullptr) {
            return;
        }
        keyExists_ = State::Yes;
        if (const RegistryValue* value = key->FindValue(kValueName)) {
            // Presence is recorded before decoding, so an unreadable value still counts as
            // present, with an empty text.
            valuePresent_ = State::Yes;
            // A value of another type, or not valid, reads as an empty text.
            if (value->type != REG_SZ || !DecodeRegistryString(value->data, value_)) {
                value_.clear();
            }
        }
        date_ = DateOfValue(key->FindValue(kDateName));
        // Presence follows the parsed date: a date entry that cannot be read is treated as
        // missing.
        datePresent_ = date_ == kNoEffectiveDate ? State::No : State::Yes;
    });
}

// The cached text and date stay behind, which does no harm because LoadState resets them before
// the accessors return them.
void WindowsSetting::Forget() {
    keyExists_ = State::Unknown;
    valuePresent_ = State::Unknown;
    datePresent_ = State::Unknown;
}

// A bare key with neither value nor readable date does not count as a setting. One marked as
// deleted does, because its date remains.
bool WindowsSetting::Exists() {
    LoadState();
    return keyExists_ == State::Yes && (valuePresent_ == State::Yes || datePresent_ == State::Yes);
}

bool WindowsSetting::IsDeleted() {
    LoadState();
    return valuePresent_ == State::No && datePresent_ == State::Yes;
}

bool WindowsSetting::HasValue() {
    LoadState();
    return valuePresent_ == State::Yes;
}

// The reference points into this object, and its text changes with a later reload or successful
// write.
const std::string& WindowsSetting::Value() {
    LoadState();
    return value_;
}

TimeInterval WindowsSetting::EffectiveDate() {
    LoadState();
    return date_;
}

// Returns false both on failure and when a later date is stored; only the skipped flag tells the
// two apart. Both texts are encoded before the registry is touched, so an encoding failure changes
// nothing and leaves the flag unset.
bool WindowsSetting::SetValue(std::string_view value, TimeInterval date, bool* skipped) {
    std::string valueData;
    std::string dateData;
    if (!EncodeRegistryString(value, valueData) ||
        !EncodeRegistryString(DateText(date), dateData)) {
        return false;
    }
    // The stored date is compared inside the change, so that a later date written
    // meanwhile by another process still wins.
    const std::uint32_t code = GetRegistryHive(root_).Change([&](RegistryKeyNode& root) {
        RegistryKeyNode& key = root.CreatePath(keyPath_);
        const TimeInterval stored = DateOfValue(key.FindValue(kDateName));
        // Only a strictly later date blocks the write. With a stored date of 20, a write dated 15
        // is skipped and one dated 20 goes through.
        if (stored != kNoEffectiveDate && stored > date) {
            return kSkippedChange;
        }
        key.SetValue(kValueName, REG_SZ, valueData);
        key.SetValue(kDateName, REG_SZ, dateData);
        return ERROR_SUCCESS;
    });
    if (skipped != nullptr) {
        *skipped = code == kSkippedChange;
    }
    // After a skip or an error the registry may differ from the cache, so the next accessor has to
    // read it again.
    if (code != ERROR_SUCCESS) {
        Forget();
        return false;
    }
    // The cache is updated only after the change succeeded, which saves a reload.
    keyExists_ = State::Yes;
    valuePresent_ = State::Yes;
    value_ = value;
    datePresent_ = State::Yes;
    date_ = date;
    return true;
}

// Follows the date rule of SetValue but returns true on a skip, so callers who need to know
// whether the deletion took effect must pass the skipped flag.
bool WindowsSetting::MarkDeleted(TimeInterval date, bool* skipped) {
    std::string dateData;
    if (!EncodeRegistryString(DateText(date), dateData)) {
        return false;
    }
    const std::uint32_t code = GetRegistryHive(root_).Change([&](RegistryKeyNode& root) {
        RegistryKeyNode& key = root.CreatePath(keyPath_);
        const TimeInterval stored = DateOfValue(key.FindValue(kDateName));
        if (stored != kNoEffectiveDate && stored > date) {
            return kSkippedChange;
        }
        // The value goes but the key and date stay. After a deletion dated 20, a SetValue dated 15
        // finds the 20 and is skipped, so the old value does not return.
        key.DeleteValue(kValueName);
        key.SetValue(kDateName, REG_SZ, dateData);
        return ERROR_SUCCESS;
    });
    if (skipped != nullptr) {
        *skipped = code == kSkippedChange;
    }
    if (code == kSkippedChange) {
        Forget();
        return true;
    }
    if (code != ERROR_SUCCESS) {
        Forget();
        date_ = kNoEffectiveDate;
        return false;
    }
    keyExists_ = State::Yes;
    valuePresent_ = State::No;
    value_.clear();
    datePresent_ = State::Yes;
    date_ = date;
    return true;
}

// Writes without comparing or changing the date. The cache is dropped before the write, so it is
// read anew even if the write fails.
bool WindowsSetting::WriteValue(std::string_view value) {
    Forget();
    return WriteRegistryString(root_, keyPath_, kValueName, value);
}

bool WindowsSetting::WriteEffectiveDate(TimeInterval date) {
    Forget();
    return WriteRegistryString(root_, keyPath_, kDateName, DateText(date));
}

bool WindowsSetting::DeleteEffectiveDate() {
    Forget();
    const std::uint32_t code =
        DeleteRegistryValue(AutoRegistryKey(root_, keyPath_, REG_OPENED_EXISTING_KEY), kDateName);
    // A date that was not there is as good as deleted.
    return code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND;
}

bool WindowsSetting::DeleteSettingKey() {
    // The key is deleted by name from its parent, so the path is cut at the last backslash:
    // "Base\Sub\Name" gives the parent "Base\Sub".
    const std::size_t separator = keyPath_.rfind('\\');
    const std::string parent = keyPath_.substr(0, separator == std::string::npos ? 0 : separator);
    const std::uint32_t code =
        DeleteRegistryKey(AutoRegistryKey(root_, parent, REG_OPENED_EXISTING_KEY), name_);
    if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) {
        Forget();
        return false;
    }
    // An absent key counts as success too, and the cache then describes a missing setting without
    // another read.
    keyExists_ = State::No;
    valuePresent_ = State::No;
    datePresent_ = State::No;
    value_.clear();
    date_ = kNoEffectiveDate;
    return true;
}

// Walks all settings of a subsection. Advance is called here to load the first one, so a new
// iterator is either on a setting or already at its end.
WindowsSettingIterator::WindowsSettingIterator(RegistryRoot root, std::string subsectionPath)
    : root_(root), subsectionPath_(std::move(subsectionPath)), single_(false) {
    Advance();
}

WindowsSettingIterator::WindowsSettingIterator(RegistryRoot root, std::string subsectionPath,
                                               std::string_view name)
    : root_(root), subsectionPath_(std::move(subsectionPath)), single_(true) {
    // The setting object is created even when the setting does not exist; callers have to look at
    // AtEnd to learn that. An exception while reading also gives an iterator at its end.
    current_.emplace(root_, subsectionPath_, name);
    try {
        atEnd_ = !current_->Exists();
    } catch (...) {
        atEnd_ = true;
    }
}

void WindowsSettingIterator::Advance() {
    if (single_) {
        atEnd_ = true;
        return;
    }
    // Both a failed enumeration and an exception end the walk, so callers see an error here as the
    // end of the list.
    try {
        RegistrySubKeyEntry entry;
        if (TryEnumRegistrySubKey(AutoRegistryKey(root_, subsectionPath_, REG_OPENED_EXISTING_KEY),
                                  index_, entry) != ERROR_SUCCESS) {
            atEnd_ = true;
            return;
        }
        current_.emplace(root_, subsectionPath_, entry.name);
        // The index now names the entry after the current one. DeleteCurrent depends on this.
        ++index_;
    } catch (...) {
        atEnd_ = true;
    }
}

bool WindowsSettingIterator::DeleteCurrent() {
    if (!current_->DeleteSettingKey()) {
        return false;
    }
    // Deleting a key moves the following ones down by one. After entry 2 of a list is loaded the
    // index is 3; once that entry is gone the former entry 3 is at 2, and without the step back
    // Advance would miss it.
    if (!single_ && index_ > 0) {
        --index_;
    }
    return true;
}

WindowsSettingStore::WindowsSettingStore(RegistryRoot root, std::string basePath)
    : root_(root), basePath_(std::move(basePath)) {}

std::string WindowsSettingStore::SubsectionPath(std::string_view subsection) const {
    return JoinPath(basePath_, subsection);
}

WindowsSettingIterator WindowsSettingStore::OpenSubsection(std::string_view subsection) const {
    return WindowsSettingIterator(root_, SubsectionPath(subsection));
}

// An empty part would give a path that names no single setting, so no iterator is made. A setting
// that is merely absent gives an iterator already at its end.
std::optional<WindowsSettingIterator> WindowsSettingStore::OpenSetting(
    std::string_view subsection, std::string_view name) const {
    if (subsection.empty() || name.empty()) {
        return std::nullopt;
    }
    return WindowsSettingIterator(root_, SubsectionPath(subsection), name);
}

bool WindowsSettingStore::SetValue(std::string_view subsection, std::string_view name,
                                   std::string_view value, TimeInterval date, bool* skipped) {
    WindowsSetting setting(root_, SubsectionPath(subsection), name);
    // Names on the list are obscured before they are stored. If that throws, for instance because
    // the machine key cannot be had, nothing has been written.
    if (ObfuscatedSettingNames().Contains(name)) {
        return setting.SetValue(ObscureSettingText(value), date, skipped);
    }
    return setting.SetValue(value, date, skipped);
}

bool WindowsSettingStore::WriteValue(std::string_view subsection, std::string_view name,
                                     std::string_view value) {
    return WindowsSetting(root_, SubsectionPath(subsection), name).WriteValue(value);
}

bool WindowsSettingStore::WriteEffectiveDate(std::string_view subsection, std::string_view name,
                                             TimeInterval date) {
    return WindowsSetting(root_, SubsectionPath(subsection), name).WriteEffectiveDate(date);
}

bool WindowsSettingStore::MarkDeleted(std::string_view subsection, std::string_view name,
                                      TimeInterval date, bool* skipped) {
    return WindowsSetting(root_, SubsectionPath(subsection), name).MarkDeleted(date, skipped);
}

bool WindowsSettingStore::FlushBase() {
    return FlushRegistryKey(AutoRegistryKey(root_, basePath_, REG_OPENED_EXISTING_KEY)) ==
           ERROR_SUCCESS;
}

bool WindowsSettingStore::FlushSubsection(std::string_view subsection) {
    return FlushRegistryKey(AutoRegistryKey(root_, SubsectionPath(subsection),
                                            REG_OPENED_EXISTING_KEY)) == ERROR_SUCCESS;
}

bool WindowsSettingStore::FlushSetting(std::string_view subsection, std::string_view name) {
    return FlushRegistryKey(AutoRegistryKey(root_, JoinPath(SubsectionPath(subsection), name),
                                            REG_OPENED_EXISTING_KEY)) == ERROR_SUCCESS;
}

// Runs the action on each subsection it can enumerate and returns true only if all succeeded. The
// action must not remove the subsection keys themselves, since the index moves on each time and
// would then skip some.
template <typename Action>
bool WindowsSettingStore::ForEverySubsection(Action action) {
    try {
        const AutoRegistryKey base = OpenRegistryKey(AutoRegistryKey(root_), basePath_);
        bool allSucceeded = true;
        RegistrySubKeyEntry entry;
        for (std::uint32_t index = 0; EnumRegistrySubKey(base, index, entry); ++index) {
            // The action stands on the left of && so that it still runs after an earlier one has
            // failed.
            allSucceeded = action(entry.name) && allSucceeded;
        }
        return allSucceeded;
    } catch (...) {
        return false;
    }
}

bool WindowsSettingStore::ClearAllEffectiveDates() {
    return ForEverySubsection(
        [this](const std::string& subsection) { return ClearEffectiveDates(subsection); });
}

// A failure on one setting is remembered while the rest are still processed.
bool WindowsSettingStore::ClearEffectiveDates(std::string_view subsection) {
    bool allSucceeded = true;
    for (WindowsSettingIterator cursor = OpenSubsection(subsection); !cursor.AtEnd();
         cursor.Advance()) {
        allSucceeded = cursor.DeleteCurrentEffectiveDate() && allSucceeded;
    }
    return allSucceeded;
}

// A setting that does not exist counts as deleted. Unlike MarkDeleted this removes the date as
// well, so an older dated write can bring the setting back.
bool WindowsSettingStore::DeleteSetting(std::string_view subsection, std::string_view name) {
    WindowsSetting setting(root_, SubsectionPath(subsection), name);
    return !setting.Exists() || setting.DeleteSettingKey();
}

bool WindowsSettingStore::DeleteSettingsWithPrefix(std::string_view subsection,
                                                   std::string_view prefix) {
    bool allSucceeded = true;
    for (WindowsSettingIterator cursor = OpenSubsection(subsection); !cursor.AtEnd();
         cursor.Advance()) {
        // The name is cut to the prefix length before comparing, and a shorter name simply does
        // not match. An empty prefix matches each name, which DeleteSubsectionSettings uses.
        if (std::string_view(cursor.CurrentName()).substr(0, prefix.size()) == prefix) {
            // DeleteCurrent also adjusts the iterator, so the loop can advance as usual whether or
            // not something was deleted. After a failed deletion the index is unchanged and the
            // walk goes on.
            allSucceeded = cursor.DeleteCurrent() && allSucceeded;
        }
    }
    return allSucceeded;
}

// Removes the settings but leaves the subsection keys in place, which keeps the enumeration in
// ForEverySubsection valid.
bool WindowsSettingStore::DeleteAllSettings() {
    return ForEverySubsection(
        [this](const std::string& subsection) { return DeleteSubsectionSettings(subsection); });
}

bool WindowsSettingStore::DeleteSubsectionSettings(std::string_view subsection) {
    return DeleteSettingsWithPrefix(subsection, {});
}

}  // namespace WindowsPlatform

// WindowsSettingStore::SetValue consults this list to decide what to obscure. Adding a name
// affects later writes only; values already stored in the clear remain readable, since
// UnobscureSettingText returns plain texts unchanged.
ObfuscatedSettingList::ObfuscatedSettingList()
    : names_{{"_CVNServer_Database_Password", "CVNServer_Database_Password"},
             {"_Ruzodazuri Rarede_ClientRegister_ProxyPass", "Proxy_Password"},
             {"_CVNRelay_Comm_KeyExchangePassword", "CVNRelay_Comm_KeyExchangePassword"},
             {"_CVNClient_Comm_ProxyPass", "CVNClient_Comm_ProxyPass"},
             {"_CVNRelay_Diagnostics_Password", "CVNRelay_Diagnostics_Password"},
             {"_CVNClient_SecureRegistration", "_CVNClient_SecureRegistration"},
             {"EmailServerPassword", "EmailServerPassword"}} {}

const ObfuscatedSettingList& ObfuscatedSettingNames() {
    // Built on the first call, which the language makes safe when several threads arrive at once,
    // and constant afterwards.
    static const ObfuscatedSettingList list;
    return list;
}
