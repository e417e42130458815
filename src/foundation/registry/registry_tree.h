#pragma once
// The keys and values of one registry hive held in memory: what the registry files
// store and what the memory hive of tests keeps. Key and value names compare without
// regard to ASCII case and keep the case they were created with. Values keep the
// bytes Windows would keep (strings as UTF-16LE with their terminator). A tree is a
// plain value: one thread at a time.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Registry value types, with the numbers Windows gives them.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

struct RegistryValue {
    std::string name;  // empty for the key's default value
    std::uint32_t type = REG_NONE;
    std::string data;  // the value's bytes

    bool operator==(const RegistryValue&) const = default;
};

// The form of a name under which lookups compare (ASCII letters upper-cased, as
// Windows orders sub keys).
std::string RegistryNameKey(std::string_view name);

class RegistryKeyNode {
public:
    RegistryKeyNode() = default;
    explicit RegistryKeyNode(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    // Sub keys in enumeration order (by name, ignoring case).
    const std::map<std::string, RegistryKeyNode>& SubKeys() const { return subKeys_; }
    const RegistryKeyNode* FindSubKey(std::string_view name) const;
    RegistryKeyNode* FindSubKey(std::string_view name);
    // The existing sub key, or a new one with this name.
    RegistryKeyNode& CreateSubKey(std::string_view name, bool* created = nullptr);
    // False when there is no such sub key.
    bool DeleteSubKey(std::string_view name);

    // Values in the order they were first set.
    const std::vector<RegistryValue>& Values() const { return values_; }
    const RegistryValue* FindValue(std::string_view name) const;
    // Replaces the data and type of an existing value (keeping its name's case and
    // place) or appends a new value.
    void SetValue(std::string_view name, std::uint32_t type, std::string data);
    // False when there is no such value.
    bool DeleteValue(std::string_view name);

    // Follows a path of "\"-separated names; the empty path is this key.
    const RegistryKeyNode* FindPath(std::string_view path) const;
    RegistryKeyNode* FindPath(std::string_view path);
    // Creates every missing key along the path; reports whether the last one was new.
    RegistryKeyNode& CreatePath(std::string_view path, bool* created = nullptr);

    bool operator==(const RegistryKeyNode& other) const;

private:
    std::string name_;
    std::map<std::string, RegistryKeyNode> subKeys_;
    std::vector<RegistryValue> values_;
};

// Splits a key path at "\"; empty components (doubled or trailing separators) are
// dropped, as Windows drops them.
std::vector<std::string_view> SplitRegistryPath(std::string_view path);
