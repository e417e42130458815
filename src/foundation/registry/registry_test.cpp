/*
 * Drives the registry functions against two in-memory hives and checks that they answer as Windows
 * does: result codes, enumeration order, buffer sizes and matching of names without regard to
 * case. The fixture puts the hives in place of the real roots, so these tests touch no registry
 * file. The last test stands apart and checks how environment variables choose the path of each
 * root's file.
 */
#include "foundation/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/errors/windows_error.h"
#include "testing/scoped_environment.h"

namespace {

using namespace std::string_literals;

// The order of the members matters. They are built from top to bottom and destroyed in reverse, so
// the override starts after both hives exist and ends before they go, and hklm_ is opened with the
// override already in force.
class RegistryTest : public ::testing::Test {
protected:
    MemoryRegistryHive machine_{"HKEY_LOCAL_MACHINE"};
    MemoryRegistryHive user_{"HKEY_CURRENT_USER"};
    RegistryHivesOverride override_{machine_, user_};
    const AutoRegistryKey hklm_{RegistryRoot::LocalMachine};
};

TEST_F(RegistryTest, KeysAreCreatedOpenedAndMissingAsWindowsReports) {
    AutoRegistryKey key;
    EXPECT_EQ(TryOpenRegistryKey(hklm_, "Software\\Corvane", key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(key.IsOpen()) << "a failed open leaves the holder as it was";

    // One call creates Software, Corvane and App together, since none of them exists yet.
    ASSERT_EQ(TryCreateRegistryKey(hklm_, "Software\\Corvane\\App", key), 0u);
    EXPECT_EQ(key.Disposition(), REG_CREATED_NEW_KEY);
    EXPECT_EQ(CreateRegistryKey(hklm_, "SOFTWARE\\corvane\\app").Disposition(),
              REG_OPENED_EXISTING_KEY);
    EXPECT_TRUE(RegistryKeyExists(hklm_, "software\\CORVANE"));
    // A path is taken relative to the key it is opened from, so Corvane\App is looked for below
    // Software.
    EXPECT_TRUE(RegistryKeyExists(OpenRegistryKey(hklm_, "Software"), "Corvane\\App"));
    EXPECT_FALSE(
        RegistryKeyExists(AutoRegistryKey(RegistryRoot::CurrentUser), "Software\\Corvane"));

    try {
        OpenRegistryKey(hklm_, "Software\\Missing");
        ADD_FAILURE() << "no error";
    } catch (const Windows::Error& error) {
        // The throwing form carries the code that the Try form returns, here 2 for
        // ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(error.GetErrorCode(), 2);
    }
    // A line break in a key name is refused with a code and does not throw.
    EXPECT_EQ(TryCreateRegistryKey(hklm_, "Software\\Bad\nName", key), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, SubKeysEnumerateInNameOrderThenNoMoreItems) {
    for (const char* name : {"b", "A", "_x", "C"}) {
        CreateRegistryKey(hklm_, "Software\\"s + name);
    }
    const AutoRegistryKey software = OpenRegistryKey(hklm_, "Software");
    std::vector<std::string> names;
    RegistrySubKeyEntry entry;
    for (std::uint32_t i = 0; EnumRegistrySubKey(software, i, entry); ++i) {
        names.push_back(entry.name);
    }
    // The order fits names compared in upper case: the underscore, 0x5F, comes after Z, 0x5A.
    // Folding to lower case would put _x first, and comparing the raw bytes would give A, C, _x,
    // b.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "C", "_x"}));
    // The four keys have the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(TryEnumRegistrySubKey(software, 4, entry), ERROR_NO_MORE_ITEMS);
    // A holder can name a key that does not exist; the enumeration is what finds out, and it
    // answers differently from running past the last item.
    EXPECT_EQ(
        TryEnumRegistrySubKey(AutoRegistryKey(RegistryRoot::LocalMachine, "Nowhere", 2), 0, entry),
        ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ValuesEnumerateInTheOrderTheyWereMade) {
    const AutoRegistryKey key = CreateRegistryKey(hklm_, "Software\\Corvane");
    SetRegistryValue(key, "Zeta", REG_DWORD, "\1\0\0\0"s);
    SetRegistryValue(key, "", REG_SZ, "\0\0"s);
    SetRegistryValue(key, "alpha", REG_BINARY, "x");
    // This overwrites the first value instead of adding a fourth. The new data 2 takes the old
    // place at index 0, and the first spelling, Zeta, is kept.
    SetRegistryValue(key, "ZETA", REG_DWORD, "\2\0\0\0"s);
    std::vector<RegistryValue> values;
    RegistryValue value;
    for (std::uint32_t i = 0; TryEnumRegistryValue(key, i, value) == ERROR_SUCCESS; ++i) {
        values.push_back(value);
    }
    EXPECT_EQ(values, (std::vector<RegistryValue>{{"Zeta", REG_DWORD, "\2\0\0\0"s},
                                                  {"", REG_SZ, "\0\0"s},
                                                  {"alpha", REG_BINARY, "x"}}));
    EXPECT_EQ(TryEnumRegistryValue(key, 3, value), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, ValueQueryReportsSizeAndMoreData) {
    const AutoRegistryKey key = CreateRegistryKey(hklm_, "Software\\Corvane");
    SetRegistryValue(key, "Blob", REG_BINARY, "abcdef");

    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // A null buffer asks only for type and size, which lets a caller allocate before reading.
    EXPECT_EQ(TryQueryRegistryValue(key, "blob", &type, nullptr, &size), 0u);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 6u);
    char small[3];
    size = sizeof small;
    // size goes in as the room available and comes out as the room needed: 3 bytes cannot hold the
    // 6 stored, so the call fails but still reports 6.
    EXPECT_EQ(TryQueryRegistryValue(key, "Blob", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_TRUE(RegistryValueExists(RegistryRoot::LocalMachine, "Software\\Corvane", "BLOB"));
    char buffer[8];
    // size has to be set to the buffer's capacity again, because the call above left the value's
    // length in it.
    size = sizeof buffer;
    EXPECT_EQ(QueryRegistryValue(key, "Blob", buffer, size), REG_BINARY);
    // The data has no NUL at the end, so the length must come from size.
    EXPECT_EQ(std::string(buffer, size), "abcdef");

    EXPECT_EQ(TryQueryRegistryValue(key, "Missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(RegistryValueExists(RegistryRoot::LocalMachine, "Software\\Corvane", "Missing"));
    EXPECT_FALSE(RegistryValueExists(RegistryRoot::LocalMachine, "Software\\Missing", "Blob"));
}

TEST_F(RegistryTest, DeletionsAnswerWindowsCodes) {
    const AutoRegistryKey key = CreateRegistryKey(hklm_, "Software\\Corvane\\Leaf");
    SetRegistryValue(key, "v", REG_DWORD, "\1\0\0\0"s);
    EXPECT_EQ(DeleteRegistryValue(key, "V"), 0u);
    EXPECT_EQ(DeleteRegistryValue(key, "V"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeleteRegistryKey(hklm_, "Software\\Corvane"), ERROR_ACCESS_DENIED)
        << "it still has a sub key";
    EXPECT_EQ(DeleteRegistryKey(hklm_, "Software\\Corvane\\leaf"), 0u);
    // Deleting the same key twice is an error the second time, while its parent stays.
    EXPECT_EQ(DeleteRegistryKey(hklm_, "Software\\Corvane\\Leaf"), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(RegistryKeyExists(hklm_, "Software\\Corvane"));
    // key still refers to Leaf, which was deleted above, so an open holder does not keep its key
    // alive.
    EXPECT_EQ(FlushRegistryKey(key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, TextAndNumberHelpersReadOnlyTheirOwnType) {
    const AutoRegistryKey key = CreateRegistryKey(hklm_, "Software\\Corvane");
    SetRegistryValue(key, "Expand", REG_EXPAND_SZ, "%\0T\0%\0\0\0"s);
    SetRegistryValue(key, "Dword", REG_DWORD, "\x2a\0\0\0"s);
    // In UTF-16 this is a, NUL, b, NUL: a string with a terminator in its middle, as other
    // programs may store it.
    SetRegistryValue(key, "Nul", REG_SZ, "a\0\0\0b\0\0\0"s);

    std::string text = "unchanged";
    std::uint32_t number = 7;
    // An expandable string is not read as plain text, so its %T% is not handed out unexpanded by
    // mistake.
    EXPECT_FALSE(
        ReadRegistryString(RegistryRoot::LocalMachine, "Software\\Corvane", "Expand", text));
    EXPECT_FALSE(
        ReadRegistryString(RegistryRoot::LocalMachine, "Software\\Corvane", "Dword", text));
    EXPECT_FALSE(
        ReadRegistryDword(RegistryRoot::LocalMachine, "Software\\Corvane", "Expand", number));
    EXPECT_TRUE(
        ReadRegistryDword(RegistryRoot::LocalMachine, "Software\\Corvane", "dword", number));
    // The stored bytes 2a 00 00 00 are little-endian for 42.
    EXPECT_EQ(number, 42u);
    EXPECT_TRUE(ReadRegistryString(RegistryRoot::LocalMachine, "Software\\Corvane", "Nul", text));
    EXPECT_EQ(text, "a") << "a text ends at its first NUL";

    EXPECT_TRUE(WriteRegistryString(RegistryRoot::LocalMachine, "Software\\New\\Key", "Empty", ""));
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(TryQueryRegistryValue(OpenRegistryKey(hklm_, "Software\\New\\Key"), "Empty", &type,
                                    nullptr, &size),
              0u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 2u) << "an empty text keeps its terminator";

    // The two letters after "gr" take two bytes each in UTF-8. Getting the same bytes back shows
    // that the conversion to the stored UTF-16 and back loses nothing.
    EXPECT_TRUE(WriteRegistryString(RegistryRoot::CurrentUser, "Software\\Corvane", "Name",
                                    "gr\xC3\xBC\xC3\x9F"));
    EXPECT_TRUE(ReadRegistryString(RegistryRoot::CurrentUser, "software\\corvane", "NAME", text));
    EXPECT_EQ(text, "gr\xC3\xBC\xC3\x9F");
    EXPECT_FALSE(ReadRegistryString(RegistryRoot::LocalMachine, "Software\\Corvane", "Name", text))
        << "the roots are separate hives";
    // A lone C3 starts a two-byte UTF-8 character that never ends, so the text cannot be converted
    // and the write is refused.
    EXPECT_FALSE(WriteRegistryString(RegistryRoot::LocalMachine, "Software", "Bad", "\xC3"));
    EXPECT_TRUE(EnsureRegistryKey(RegistryRoot::LocalMachine, "Software\\Ensured"));
    EXPECT_TRUE(RegistryKeyExists(hklm_, "Software\\Ensured"));
}

TEST(RegistryFiles, EnvironmentNamesTheFiles) {
    struct Case {
        const char* registryDir;
        const char* configHome;
        std::string machine;
        std::string user;
    };
    const char* home = std::getenv("HOME");
    // Building a std::string from a null pointer is undefined, so an unset HOME becomes an empty
    // text.
    const std::string homeText = home == nullptr ? "" : home;
    // The rows go down the order of precedence. FERRIO_REGISTRY_DIR decides both paths, and /cfg
    // is then ignored; without it the machine file is under /etc, and the user file follows
    // XDG_CONFIG_HOME or else .config in the home folder. A null entry is a variable that is not
    // set.
    const Case cases[] = {
        {"/srv/reg", "/cfg", "/srv/reg/machine.reg", "/srv/reg/user.reg"},
        {nullptr, "/cfg", "/etc/ferrio/machine.reg", "/cfg/ferrio/user.reg"},
        {nullptr, nullptr, "/etc/ferrio/machine.reg", homeText + "/.config/ferrio/user.reg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine + " " + c.user);
        const testing_support::ScopedEnvironment registryDir("FERRIO_REGISTRY_DIR", c.registryDir);
        const testing_support::ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(RegistryFilePath(RegistryRoot::LocalMachine), c.machine);
        EXPECT_EQ(RegistryFilePath(RegistryRoot::CurrentUser), c.user);
    }
}

}  // namespace
