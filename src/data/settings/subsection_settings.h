#pragma once
// Typed access to the settings of one subsection of a settings store, and the
// installed client's own store: HKEY_LOCAL_MACHINE
// "Software\Corvane\ZurodivizuRozoza\Settings", subsection "Client". Getters answer
// zero, false or empty, with found false, when the setting is missing, deleted or not
// of the kind asked for. Values are decimal texts; setters date the value now (UTC).
// One thread at a time; the process-wide objects are made on first use.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/settings/settings_store.h"
#include "foundation/files/file_location.h"

class SubsectionStore {
public:
    virtual ~SubsectionStore() = default;
    virtual std::string GetText(std::string_view name, bool* found = nullptr) = 0;
    virtual bool SetText(std::string_view name, std::string_view value) = 0;
    // Writes the value without a date.
    virtual bool WriteText(std::string_view name, std::string_view value) = 0;
    virtual std::uint32_t GetUInt32(std::string_view name, bool* found = nullptr) = 0;
    virtual bool SetUInt32(std::string_view name, std::uint32_t value) = 0;
    virtual std::uint64_t GetUInt64(std::string_view name, bool* found = nullptr) = 0;
    virtual bool SetUInt64(std::string_view name, std::uint64_t value) = 0;
    // With options bit 2, an unsigned 64-bit numeral is taken as the signed value with
    // the same bits.
    virtual std::int64_t GetInt64(std::string_view name, std::uint32_t options,
                                  bool* found = nullptr) = 0;
    virtual bool SetInt64(std::string_view name, std::int64_t value) = 0;
    // Only the texts 0 and 1.
    virtual bool GetBool(std::string_view name, bool* found = nullptr) = 0;
    virtual bool SetBool(std::string_view name, bool value) = 0;
    virtual FileLocation GetLocation(std::string_view name, bool* found = nullptr) = 0;
    virtual bool SetLocation(std::string_view name, const FileLocation& location) = 0;
    virtual bool Flush() = 0;
    virtual bool FlushSetting(std::string_view name) = 0;
    virtual bool ClearEffectiveDates() = 0;
};

// The options bit of GetInt64 that accepts unsigned 64-bit numerals.
inline constexpr std::uint32_t kAcceptUnsignedInt64 = 2;

class CVNSubsectionSettings : public SubsectionStore {
public:
    // The store must outlive this object.
    CVNSubsectionSettings(WindowsPlatform::WindowsSettingStore& store, std::string subsection);

    std::string GetText(std::string_view name, bool* found = nullptr) override;
    bool SetText(std::string_view name, std::string_view value) override;
    bool WriteText(std::string_view name, std::string_view value) override;
    std::uint32_t GetUInt32(std::string_view name, bool* found = nullptr) override;
    bool SetUInt32(std::string_view name, std::uint32_t value) override;
    std::uint64_t GetUInt64(std::string_view name, bool* found = nullptr) override;
    bool SetUInt64(std::string_view name, std::uint64_t value) override;
    std::int64_t GetInt64(std::string_view name, std::uint32_t options,
                          bool* found = nullptr) override;
    bool SetInt64(std::string_view name, std::int64_t value) override;
    bool GetBool(std::string_view name, bool* found = nullptr) override;
    bool SetBool(std::string_view name, bool value) override;
    FileLocation GetLocation(std::string_view name, bool* found = nullptr) override;
    bool SetLocation(std::string_view name, const FileLocation& location) override;
    bool Flush() override;
    bool FlushSetting(std::string_view name) override;
    bool ClearEffectiveDates() override;

private:
    WindowsPlatform::WindowsSettingStore& store_;
    std::string subsection_;
};

WindowsPlatform::WindowsSettingStore& GetClientSettingStore();
CVNSubsectionSettings& GetClientSubsectionSettings();

// The client setting as a location, or the default; answers whether it was found.
bool ReadClientSetting(std::string_view name, FileLocation& location,
                       const FileLocation& defaultLocation);

// "__" followed by the name, as the client's relay-selection settings are named.
std::string PrependDoubleUnderscore(std::string_view name);
