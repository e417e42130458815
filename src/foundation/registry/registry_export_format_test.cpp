/*
 * Checks the export text in both directions by comparing key trees and raw value bytes. One
 * hand-written sample is checked value by value, then reused by the rewriting and encoding tests,
 * so an edit to it affects them too. The round trip builds a tree, writes it with
 * RewriteRegistryExport and parses the result, so it depends on reader and writer together. Bad
 * input runs from a table that fixes the reported line and a piece of the message.
 */
#include "foundation/registry/registry_export_format.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/registry/registry_export_rewrite.h"
#include "testing/file_bytes.h"

namespace {

using namespace std::string_literals;

constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

using testing_support::LittleEndianUTF16;

// Looks a value up and records a failure when key or value is missing, yet still returns something
// to compare, so the calling test goes on to its other checks.
const RegistryValue& ValueAt(const RegistryKeyNode& root, std::string_view key,
                             std::string_view name) {
    const RegistryKeyNode* node = root.FindPath(key);
    EXPECT_NE(node, nullptr) << key;
    // Static because a reference to it is returned and must outlive the call.
    static const RegistryValue missing;
    if (node == nullptr) {
        return missing;
    }
    const RegistryValue* value = node->FindValue(name);
    EXPECT_NE(value, nullptr) << key << " " << name;
    return value == nullptr ? missing : *value;
}

// A file as an administrator writes or copies it, every form of value in it.
const std::string kHandWritten =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; client settings\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\ZurodivizuRozoza\\GlobalOptions]\r\n"
    "\"StoragePath\"=\"C:\\\\Program Files\\\\Corvane \\\"x\\\"\"\r\n"
    "@=\"default\"\r\n"
    "\"MaxDumpFiles\"=dword:0000001e\r\n"
    "\"Blob\"=hex:00,01,fe,\\\r\n"
    "  FF\r\n"
    "\"Expand\"=hex(2):25,00,54,00,4d,00,50,00,25,00,00,00\r\n"
    "\"Big\"=hex(b):01,00,00,00,00,00,00,80\r\n"
    "\"Empty\"=\"\"\r\n"
    "\"Unicode\"=\"gr\xC3\xBC\xC3\x9F\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Empty Key]\r\n";

TEST(RegistryExportFormat, HandWrittenFileReadsValueForValue) {
    const RegistryKeyNode root = ParseRegistryExport(kHandWritten, "machine.reg", kRoot);
    // Spelt in other cases than the file uses, so each lookup below also checks that key names
    // match regardless of case.
    const std::string key = "software\\corvane\\ZURODIVIZUROZOZA\\GlobalOptions";

    EXPECT_EQ(ValueAt(root, key, "storagepath"),
              (RegistryValue{"StoragePath", REG_SZ,
                             LittleEndianUTF16("C:\\Program Files\\Corvane \"x\"") + "\0\0"s}));
    EXPECT_EQ(ValueAt(root, key, ""),
              (RegistryValue{"", REG_SZ, LittleEndianUTF16("default") + "\0\0"s}));
    // dword:0000001e is 30, kept low byte first as 1e 00 00 00.
    EXPECT_EQ(ValueAt(root, key, "MaxDumpFiles"),
              (RegistryValue{"MaxDumpFiles", REG_DWORD, "\x1e\0\0\0"s}));
    // The backslash at the end of the first hex line joins the indented FF to it, giving four
    // bytes; hex digits may be of either case.
    EXPECT_EQ(ValueAt(root, key, "Blob"), (RegistryValue{"Blob", REG_BINARY, "\x00\x01\xfe\xff"s}));
    EXPECT_EQ(ValueAt(root, key, "Expand"),
              (RegistryValue{"Expand", REG_EXPAND_SZ, LittleEndianUTF16("%TMP%") + "\0\0"s}));
    // hex(b) is type 11, REG_QWORD; its bytes are listed in stored order, so they are not reversed
    // as the digits of a dword are.
    EXPECT_EQ(ValueAt(root, key, "Big"),
              (RegistryValue{"Big", REG_QWORD, "\x01\0\0\0\0\0\0\x80"s}));
    EXPECT_EQ(ValueAt(root, key, "Empty").data, "\0\0"s);
    // The UTF-8 pairs C3 BC and C3 9F become the single units FC 00 and DF 00; the last two bytes
    // are the terminator that reading adds.
    EXPECT_EQ(ValueAt(root, key, "Unicode").data, "g\0r\0\xFC\0\xDF\0\0\0"s);
    EXPECT_NE(root.FindPath("SOFTWARE\\Corvane\\Empty Key"), nullptr);
    EXPECT_EQ(root.FindPath("SOFTWARE\\Corvane\\Empty Key")->Values().size(), 0u);
    // Names keep the case they were written with.
    EXPECT_EQ(root.FindPath("software\\corvane")->Name(), "Corvane");
}

TEST(RegistryExportFormat, WrittenTextReadsBackToTheSameKeys) {
    RegistryKeyNode root{std::string(kRoot)};
    RegistryKeyNode& key = root.CreatePath("Software\\Corvane\\A \"quoted\" [key]");
    key.SetValue("", REG_SZ, LittleEndianUTF16("default") + "\0\0"s);
    key.SetValue("back\\slash \"name\"", REG_SZ, LittleEndianUTF16("C:\\x\\") + "\0\0"s);
    key.SetValue("two lines", REG_SZ, LittleEndianUTF16("a\r\nb") + "\0\0"s);
    // A quoted text reads back with a terminator added, so this value needs another written form
    // to return unchanged. The same holds for the inner NUL and the odd byte count below.
    key.SetValue("unterminated", REG_SZ, LittleEndianUTF16("abc"));
    key.SetValue("embedded nul", REG_SZ,
                 LittleEndianUTF16("a") + "\0\0"s + LittleEndianUTF16("b") + "\0\0"s);
    key.SetValue("odd size", REG_SZ, "abc");
    key.SetValue("number", REG_DWORD, "\x78\x56\x34\x12"s);
    // The dword form reads as four bytes, so these two bytes would come back longer if written
    // that way.
    key.SetValue("short number", REG_DWORD, "\x01\x02"s);
    // At two digits and a comma a byte, 300 bytes need about 900 characters, which forces
    // continuation lines and gives the length check below something to measure.
    key.SetValue("long", REG_BINARY, std::string(300, '\xA5'));
    key.SetValue("empty binary", REG_BINARY, "");
    key.SetValue("none", REG_NONE, "x");
    key.SetValue("multi", REG_MULTI_SZ,
                 LittleEndianUTF16("a") + "\0\0"s + LittleEndianUTF16("b") + "\0\0\0\0"s);
    // Has no values, so the key is lost unless the writer gives it a section of its own.
    root.CreatePath("Software\\Corvane\\Empty");
    root.SetValue("root value", REG_DWORD, "\1\0\0\0"s);

    // With an empty old text there are no lines to keep, so every section here is written anew
    // from the tree.
    const std::string text = RewriteRegistryExport("", root, "machine.reg", kRoot);
    EXPECT_EQ(ParseRegistryExport(text, "machine.reg", kRoot), root) << text;
    // The bytes 78 56 34 12 are the number 0x12345678, written with the high digits first.
    EXPECT_NE(text.find("\"number\"=dword:12345678\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"back\\\\slash \\\"name\\\"\"=\"C:\\\\x\\\\\"\n"), std::string::npos)
        << text;
    // Walks the text line by line: end is set in the condition, and the next line starts one past
    // the LF. The 80 characters don't count the LF itself.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        EXPECT_LE(end - start, 80u) << "a line is longer than the editor writes them";
    }
}

TEST(RegistryExportFormat, HandWrittenFileSurvivesRewriting) {
    const RegistryKeyNode root = ParseRegistryExport(kHandWritten, "machine.reg", kRoot);
    // The old text is passed as empty rather than as the sample, so the values are written afresh
    // instead of their lines being copied.
    const std::string rewritten = RewriteRegistryExport("", root, "machine.reg", kRoot);
    EXPECT_EQ(ParseRegistryExport(rewritten, "machine.reg", kRoot), root);
}

TEST(RegistryExportFormat, ReadsUtf16FilesAsTheEditorExportsThem) {
    std::string utf16 = "\xFF\xFE";
    std::string ascii = kHandWritten;
    // The Unicode value is not ASCII; give it in UTF-16 by hand.
    ascii.erase(ascii.find("\"Unicode\""),
                ascii.find("\r\n", ascii.find("\"Unicode\"")) + 2 - ascii.find("\"Unicode\""));
    // The mark is already in place and must stay first; it tells the reader that two-byte units
    // follow.
    utf16 += LittleEndianUTF16(ascii);
    EXPECT_EQ(ParseRegistryExport(utf16, "machine.reg", kRoot),
              ParseRegistryExport(ascii, "machine.reg", kRoot));
    // The UTF-8 mark has to be dropped before the first line is compared with the header, or this
    // file would be refused.
    EXPECT_EQ(ParseRegistryExport("\xEF\xBB\xBF" + ascii, "machine.reg", kRoot),
              ParseRegistryExport(ascii, "machine.reg", kRoot));
}

TEST(RegistryExportFormat, LaterSectionsAndValuesMergeIgnoringCase) {
    const RegistryKeyNode root = ParseRegistryExport(
        "Windows Registry Editor Version 5.00\n"
        "[HKEY_LOCAL_MACHINE\\Software\\A]\n\"x\"=dword:1\n"
        "[hkey_local_machine\\SOFTWARE\\a]\n\"X\"=dword:2\n\"y\"=\"\"\n",
        "machine.reg", kRoot);
    const RegistryKeyNode* key = root.FindPath("software\\a");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Name(), "A");
    ASSERT_EQ(key->Values().size(), 2u);
    // The later "X" replaces the data of "x" but neither its spelling nor its place: the value is
    // still first, now holds 2, and "y" makes the count two.
    EXPECT_EQ(key->Values()[0], (RegistryValue{"x", REG_DWORD, "\2\0\0\0"s}));
}

// A text with nothing but blank lines needs no header and gives a bare root, whereas a first line
// with other content is refused, as the REGEDIT4 case below shows.
TEST(RegistryExportFormat, EmptyFileHoldsNoKeys) {
    EXPECT_EQ(ParseRegistryExport("", "user.reg", "HKEY_CURRENT_USER"),
              RegistryKeyNode("HKEY_CURRENT_USER"));
    EXPECT_EQ(ParseRegistryExport("\n\r\n", "user.reg", "HKEY_CURRENT_USER"),
              RegistryKeyNode("HKEY_CURRENT_USER"));
}

TEST(RegistryExportFormat, MalformedFilesNameTheFileAndLine) {
    const std::string header = "Windows Registry Editor Version 5.00\n";
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software]\n";
    struct Case {
        std::string text;
        std::size_t line;
        std::string problem;
    };
    const Case cases[] = {
        {"REGEDIT4\n", 1, "the first line is not"},
        {header + "\"x\"=\"y\"\n", 2, "before the first [key]"},
        {header + "[HKEY_CURRENT_USER\\Software]\n", 2, "does not lie under HKEY_LOCAL_MACHINE"},
        {header + "[HKEY_LOCAL_MACHINE\\Software\n", 2, "does not end with"},
        {header + "[HKEY_LOCAL_MACHINE\\Software\\\\x]\n", 2, "empty key name"},
        {header + "[-HKEY_LOCAL_MACHINE\\Software]\n", 2, "deleting keys"},
        {header + key + "\"x\"=-\n", 3, "deleting values"},
        {header + key + "\"x\"=\"y\n", 3, "no closing quote"},
        {header + key + "\"x\"=\"a\\nb\"\n", 3, "backslash"},
        {header + key + "\"x\"=\"y\" z\n", 3, "follows the closing quote"},
        {header + key + "\"x\" \"y\"\n", 3, "not followed by \"=\""},
        {header + key + "\"x\"=\n", 3, "no data"},
        {header + key + "\"x\"=dword:123456789\n", 3, "1 to 8 hexadecimal digits"},
        {header + key + "\"x\"=dword:\n", 3, "1 to 8 hexadecimal digits"},
        {header + key + "\"x\"=dword:-1\n", 3, "1 to 8 hexadecimal digits"},
        {header + key + "\"x\"=hex(z):00\n", 3, "hex(N) type"},
        {header + key + "\"x\"=hex 00\n", 3, "not followed by \":\""},
        {header + key + "\"x\"=hex:00,,01\n", 3, "not one byte"},
        {header + key + "\"x\"=hex:100\n", 3, "not one byte"},
        {header + key + "\"x\"=hex:00,\\\n  0g\n", 4, "not one byte"},
        {header + key + "\"x\"=hex:00,\\\n", 3, "ends with the file"},
        {header + key + "\"x\"=qword:1\n", 3, "neither a quoted text"},
        {header + key + "\"x\"=\"\xC3\"\n", 3, "not valid UTF-8"},
        {header + key + "junk\n", 3, "expected a [key] line"},
        {"\xFF\xFE\x41", 1, "UTF-16 text is not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseRegistryExport(c.text, "/etc/ferrio/machine.reg", kRoot);
            // Doesn't end the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const RegistryFileMalformed& error) {
            const std::string message(error.GetMessageText());
            EXPECT_EQ(message.rfind(
                          "The registry file \"/etc/ferrio/machine.reg\" is malformed at line " +
                              std::to_string(c.line) + ": ",
                          0),
                      0u)
                << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
    }
}

}  // namespace
