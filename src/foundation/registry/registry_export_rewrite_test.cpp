/*
 * Runs RewriteRegistryExport over a table of registry texts and compares the output byte for byte.
 * Each case parses its text into a key tree, edits that tree through a callback, and gives the
 * rewriter the untouched text together with the edited tree. The result is then parsed again and
 * must equal the edited tree, so a case checks the layout as well as the keys.
 */
#include "foundation/registry/registry_export_rewrite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/registry/registry_export_format.h"
#include "testing/file_bytes.h"

namespace {

using namespace std::string_literals;

constexpr std::string_view kMachineRoot = "HKEY_LOCAL_MACHINE";

using testing_support::LittleEndianUTF16;

// Registry strings are kept as UTF-16 little-endian with a two-byte NUL at the end, so "c" becomes
// the bytes 63 00 00 00. The s suffix matters: a plain "\0\0" literal would count as an empty C
// string and the terminator would be lost.
std::string Text(std::string_view ascii) { return LittleEndianUTF16(ascii) + "\0\0"s; }

// Two sections of one key, a key with a continued hex list, comments between.
const std::string kKept =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "; settings\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\n"
    "\"A\"=dword:1\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Old]\n"
    "\"Blob\"=hex:01,\\\n"
    "  02\n"
    "; keep me\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n"
    "\"B\"=\"b\"\n"
    "; trailing comment\n";

TEST(RegistryExportRewrite, KeepsEveryLineThatStillSaysTheSame) {
    // change edits the tree parsed from text, and expected is the whole file afterwards, so even a
    // stray blank line fails a case.
    struct Case {
        const char* name;
        std::string text;
        std::function<void(RegistryKeyNode&)> change;
        std::string expected;
    };
    // kKept has no section for Software itself; that key exists only as the parent of Corvane.
    // When Corvane is deleted, no line is left that implies Software, so the rewriter has to add a
    // section for it, or the key would be gone on the next parse.
    const Case cases[] = {
        {"nothing changed", kKept, [](RegistryKeyNode&) {}, kKept},
        {"a new value follows the last value of its key's last section", kKept,
         [](RegistryKeyNode& root) {
             // Both Corvane sections, spelled SOFTWARE and Software, feed one key because names
             // match without regard to case. C has to land below B in the second section and above
             // the trailing comment.
             root.FindPath("Software\\Corvane")->SetValue("C", REG_SZ, Text("c"));
         },
         "Windows Registry Editor Version 5.00\n\n; settings\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\n\"A\"=dword:1\n\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Old]\n\"Blob\"=hex:01,\\\n  02\n; keep me\n\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n\"B\"=\"b\"\n\"C\"=\"c\"\n"
         "; trailing comment\n"},
        {"a deleted value loses every line of it", kKept,
         [](RegistryKeyNode& root) {
             // The lookup ignores case, so blob finds Blob. The value covers two lines because of
             // its trailing backslash, and leaving the second behind would make the text
             // unreadable.
             root.FindPath("Software\\Corvane\\Old")->DeleteValue("blob");
         },
         "Windows Registry Editor Version 5.00\n\n; settings\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\n\"A\"=dword:1\n\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Old]\n; keep me\n\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n\"B\"=\"b\"\n; trailing comment\n"},
        {"a deleted key loses its lines but not the comments", kKept,
         [](RegistryKeyNode& root) { root.FindPath("Software\\Corvane")->DeleteSubKey("Old"); },
         "Windows Registry Editor Version 5.00\n\n; settings\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\n\"A\"=dword:1\n\n; keep me\n\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Corvane]\n\"B\"=\"b\"\n; trailing comment\n"},
        {"a new key goes at the end after a blank line", kKept,
         [](RegistryKeyNode& root) {
             // The key already exists under its first spelling, so the new header says SOFTWARE
             // although the path here says Software. The four bytes are 5 in little-endian order,
             // written as dword:00000005.
             root.CreatePath("Software\\Corvane\\New").SetValue("N", REG_DWORD, "\5\0\0\0"s);
         },
         kKept + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\New]\n\"N\"=dword:00000005\n\n"},
        {"a key whose every section went keeps one of its own", kKept,
         [](RegistryKeyNode& root) { root.FindPath("Software")->DeleteSubKey("Corvane"); },
         "Windows Registry Editor Version 5.00\n\n; settings\n\n; keep me\n\n"
         "; trailing comment\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"},
        {"new lines take the line end of the first line",
         "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"
         "\"Blob\"=hex:01\r\n; after\r\n",
         [](RegistryKeyNode& root) {
             // Thirty bytes do not fit on one line: 22 stay on the first, which ends in a
             // backslash, and 8 follow on an indented one. Both lines must end in CR LF like the
             // header.
             root.FindPath("Software")->SetValue("Blob", REG_BINARY, std::string(30, '\x7f'));
         },
         "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"
         "\"Blob\"=hex:7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,7f,\\\r\n"
         "  7f,7f,7f,7f,7f,7f,7f,7f\r\n; after\r\n"},
        {"a UTF-8 mark stays and a last line gets its line end",
         "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\Software]\n"
         "\"A\"=\"a\"",
         [](RegistryKeyNode& root) { root.FindPath("Software")->SetValue("B", REG_SZ, Text("b")); },
         "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\Software]\n"
         "\"A\"=\"a\"\n\"B\"=\"b\"\n"},
        {"a UTF-16 text is written as UTF-8, line for line",
         "\xFF\xFE"s + LittleEndianUTF16("Windows Registry Editor Version 5.00\r\n; exported\r\n"
                                         "[HKEY_LOCAL_MACHINE\\Software]\r\n\"A\"=\"a\"\r\n"),
         [](RegistryKeyNode&) {},
         "Windows Registry Editor Version 5.00\r\n; exported\r\n"
         "[HKEY_LOCAL_MACHINE\\Software]\r\n\"A\"=\"a\"\r\n"},
        {"a text of comments only gains the header after them", "; machine settings\n",
         [](RegistryKeyNode& root) { root.CreatePath("Software\\X"); },
         "; machine settings\nWindows Registry Editor Version 5.00\n\n"
         "[HKEY_LOCAL_MACHINE\\Software]\n\n[HKEY_LOCAL_MACHINE\\Software\\X]\n\n"},
        {"an empty text becomes what a new file holds", "",
         [](RegistryKeyNode& root) { root.SetValue("Top", REG_SZ, Text("t")); },
         "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE]\n\"Top\"=\"t\"\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryKeyNode keys = ParseRegistryExport(c.text, "machine.reg", kMachineRoot);
        c.change(keys);
        const std::string rewritten =
            RewriteRegistryExport(c.text, keys, "machine.reg", kMachineRoot);
        EXPECT_EQ(rewritten, c.expected);
        // Matching text alone would not show that the keys survived; reading it back also catches
        // an expected text that was itself typed wrongly.
        EXPECT_EQ(ParseRegistryExport(rewritten, "machine.reg", kMachineRoot), keys);
    }
}

}  // namespace
