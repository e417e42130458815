/*
 * Turns the bytes of a registry export file into a key tree and a list of entries that tie keys
 * and values to the lines they came from. Decoding yields UTF-8 text, splitting yields views into
 * that text, and parsing walks those views, so the text must outlive the lines. The parser keeps a
 * cursor over the lines and a pointer to the key of the latest section; value lines go into that
 * key, which is why a section has to come before them. The first problem found ends the work with
 * an exception that names the file and a line.
 */
#include "foundation/registry/internal/registry_export_parser.h"

#include <charconv>
#include <cstdint>

#include "foundation/registry/internal/utf16_bytes.h"
#include "foundation/registry/registry_export_format.h"

namespace WindowsPlatform::internal {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Also strips the line end that SplitRegistryFileLines leaves on its lines, so a blank line
// becomes empty.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// The size test comes first, so the cut is as long as the prefix. Both sides go through
// RegistryNameKey, the same comparison that ParseSection uses for the root's name.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           RegistryNameKey(text.substr(0, prefix.size())) == RegistryNameKey(prefix);
}

// Serves one parse, since Parse moves the result out. The names are held as views and the lines by
// reference, so all three must outlive the parser.
class ExportParser {
public:
    ExportParser(const std::vector<std::string_view>& lines, std::string_view fileName,
                 std::string_view rootName)
        : fileName_(fileName), rootName_(rootName), lines_(lines) {
        text_.keys = RegistryKeyNode(std::string(rootName));
    }

    RegistryExportText Parse() {
        while (next_ < lines_.size()) {
            lineNumber_ = next_ + 1;
            // An entry counts lines from zero, while lineNumber_ counts from one for messages. The
            // cursor moves on before the line is handled, so a hex list can take its further lines
            // from there.
            const std::size_t first = next_;
            const std::string_view line = TrimBlanks(lines_[next_++]);
            if (line.empty() || line.front() == ';') {
                continue;
            }
            // Blank lines and comments may stand before the header, which must match exactly. A
            // text with nothing else passes, with hasHeader left false and no entries.
            if (!text_.hasHeader) {
                if (line != kRegistryExportHeader) {
                    Fail("the first line is not \"Windows Registry Editor Version 5.00\"");
                }
                text_.hasHeader = true;
            } else if (line.front() == '[') {
                ParseSection(line);
                text_.entries.push_back({first, next_, currentPath_, std::nullopt});
            } else if (line.front() == '"' || line.front() == '@') {
                // The name is fetched before the entry is built because ParseValue may move next_
                // past continuation lines, and the entry's end must be read after that. A value on
                // the fifth to seventh lines of a file gives 4 and 7.
                std::string name = ParseValue(line);
                text_.entries.push_back({first, next_, currentPath_, std::move(name)});
            } else {
                Fail("expected a [key] line or a value line");
            }
        }
        return std::move(text_);
    }

private:
    [[noreturn]] void Fail(std::string_view problem) const {
        throw RegistryFileMalformed(fileName_, lineNumber_, problem);
    }

    // Walks from the root down the path and leaves current_ and currentPath_ at the last key. With
    // the root HKEY_CURRENT_USER, "[HKEY_CURRENT_USER\A\B]" sets currentPath_ to "A\B"; the bare
    // root leaves it empty.
    void ParseSection(std::string_view line) {
        if (line.back() != ']') {
            Fail("a [key] line does not end with \"]\"");
        }
        // The line starts with "[" and ends with "]", so it has at least two characters and the
        // subtraction cannot wrap.
        const std::string_view path = line.substr(1, line.size() - 2);
        if (!path.empty() && path.front() == '-') {
            Fail("deleting keys (\"[-...]\") has no meaning in a stored registry file");
        }
        const std::size_t separator = path.find('\\');
        const std::string_view rootPart = path.substr(0, separator);
        if (RegistryNameKey(rootPart) != RegistryNameKey(rootName_)) {
            Fail("the key does not lie under " + std::string(rootName_));
        }
        current_ = &text_.keys;
        currentPath_.clear();
        if (separator == std::string_view::npos) {
            return;
        }
        std::string_view rest = path.substr(separator + 1);
        currentPath_ = rest;
        while (true) {
            const std::size_t end = rest.find('\\');
            const std::string_view name = rest.substr(0, end);
            // Catches doubled and trailing backslashes: "A\" leaves an empty rest once A has been
            // entered.
            if (name.empty()) {
                Fail("a key path holds an empty key name");
            }
            current_ = &current_->CreateSubKey(name);
            if (end == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(end + 1);
        }
    }

    // Reads a quoted text with the escapes \\ and \" from the start of the input,
    // which begins with the opening quote; leaves the input after the closing quote.
    std::string ParseQuoted(std::string_view& input) {
        std::string text;
        // Index 0 is the opening quote. The input "a\"b"=x answers a"b and leaves =x.
        std::size_t i = 1;
        while (true) {
            if (i >= input.size()) {
                Fail("a quoted text has no closing quote");
            }
            const char c = input[i];
            if (c == '"') {
                break;
            }
            if (c == '\\') {
                if (i + 1 >= input.size() || (input[i + 1] != '\\' && input[i + 1] != '"')) {
                    Fail("a quoted text holds a backslash that is not \\\\ or \\\"");
                }
                // Both characters of an escape are passed at once, so an escaped quote is not
                // taken for the closing one.
                text.push_back(input[i + 1]);
                i += 2;
            } else {
                text.push_back(c);
                ++i;
            }
        }
        input.remove_prefix(i + 1);
        return text;
    }

    // Answers the value's name.
    std::string ParseValue(std::string_view line) {
        if (current_ == nullptr) {
            Fail("a value comes before the first [key] line");
        }
        std::string name;
        // With "@" the name stays empty, which is also what a quoted "" gives.
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            name = ParseQuoted(line);
        }
        line = TrimBlanks(line);
        if (line.empty() || line.front() != '=') {
            Fail("a value name is not followed by \"=\"");
        }
        line = TrimBlanks(line.substr(1));
        if (line.empty()) {
            Fail("a value has no data after \"=\"");
        }
        if (line.front() == '"') {
            const std::string text = ParseQuoted(line);
            if (!TrimBlanks(line).empty()) {
                Fail("text follows the closing quote of a string value");
            }
            std::string data;
            if (!Utf8ToUtf16LEBytes(text, data)) {
                Fail("a string value is not valid UTF-8");
            }
            // The stored string carries a two-byte terminator that the quoted form leaves out:
            // "ab" becomes 61 00 62 00 00 00.
            data.append(2, '\0');
            current_->SetValue(name, REG_SZ, std::move(data));
        } else if (StartsWithIgnoringCase(line, "dword:")) {
            current_->SetValue(name, REG_DWORD, ParseDword(line.substr(6)));
        } else if (StartsWithIgnoringCase(line, "hex")) {
            ParseHexValue(name, line.substr(3));
        } else if (line == "-") {
            Fail("deleting values (\"=-\") has no meaning in a stored registry file");
        } else {
            Fail("a value's data is neither a quoted text, dword: nor hex:");
        }
        return name;
    }

    // Answers the number as four bytes, lowest first: "1a" gives 1A 00 00 00.
    std::string ParseDword(std::string_view digits) {
        digits = TrimBlanks(digits);
        std::uint32_t number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
        // from_chars stops quietly at the first character that is no digit, so its end is compared
        // too. The length limit also turns away longer runs of leading zeros, which from_chars
        // would take.
        if (digits.empty() || digits.size() > 8 || error != std::errc() ||
            end != digits.data() + digits.size()) {
            Fail("a dword value is not 1 to 8 hexadecimal digits");
        }
        std::string data(4, '\0');
        for (int i = 0; i < 4; ++i) {
            data[static_cast<std::size_t>(i)] = static_cast<char>((number >> (8 * i)) & 0xFF);
        }
        return data;
    }

    // Takes what follows "hex": an optional type in parentheses, a colon and the list. The type is
    // itself hexadecimal, so "(10)" means 16; without parentheses it is REG_BINARY.
    void ParseHexValue(const std::string& name, std::string_view rest) {
        std::uint32_t type = REG_BINARY;
        if (!rest.empty() && rest.front() == '(') {
            const std::size_t close = rest.find(')');
            // With no closing parenthesis the digits come out empty, and the test below fails
            // before close + 1 is used.
            const std::string_view digits =
                rest.substr(1, close == std::string_view::npos ? 0 : close - 1);
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), type, 16);
            if (close == std::string_view::npos || digits.empty() || digits.size() > 8 ||
                error != std::errc() || end != digits.data() + digits.size()) {
                Fail("a hex(N) type is not a hexadecimal number");
            }
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':') {
            Fail("\"hex\" is not followed by \":\"");
        }
        std::string list(TrimBlanks(rest.substr(1)));
        // A trailing backslash continues the list on the next line.
        while (!list.empty() && list.back() == '\\') {
            // The lines are joined before any byte is read: "01,02,\" followed by "  03" becomes
            // "01,02,03".
            list.pop_back();
            if (next_ >= lines_.size()) {
                Fail("a continued hex list ends with the file");
            }
            // Keeps messages on the line being taken; a bad item found after the joining is
            // reported at the last line of the list.
            lineNumber_ = next_ + 1;
            list.append(TrimBlanks(lines_[next_++]));
        }
        current_->SetValue(name, type, ParseBytes(list));
    }

    // An empty list gives no bytes, so "hex:" stores empty data. One digit is enough for an item:
    // "1,ff" gives 01 FF, while the gap in "1,,2" fails.
    std::string ParseBytes(std::string_view list) {
        std::string bytes;
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            const std::string_view item = TrimBlanks(list.substr(0, comma));
            unsigned value = 0;
            const auto [end, error] =
                std::from_chars(item.data(), item.data() + item.size(), value, 16);
            if (item.empty() || item.size() > 2 || error != std::errc() ||
                end != item.data() + item.size()) {
                Fail("a hex list holds an item that is not one byte in hexadecimal");
            }
            bytes.push_back(static_cast<char>(value));
            if (comma == std::string_view::npos) {
                break;
            }
            list.remove_prefix(comma + 1);
            list = TrimBlanks(list);  // a trailing comma ends the list
        }
        return bytes;
    }

    std::string_view fileName_;
    std::string_view rootName_;
    const std::vector<std::string_view>& lines_;
    RegistryExportText text_;
    // Points into text_.keys; null until the first section, which ParseValue tests before it
    // stores anything.
    RegistryKeyNode* current_ = nullptr;
    std::string currentPath_;
    std::size_t next_ = 0;
    std::size_t lineNumber_ = 1;
};

}  // namespace

// The bytes FF FE at the start select UTF-16LE. Other input is copied as it is, less a UTF-8 mark;
// the data of quoted strings is checked later, when ParseValue converts it.
std::string DecodeRegistryFileText(std::string_view bytes, std::string_view fileName) {
    std::string text;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        bytes.remove_prefix(2);
        if (bytes.size() % 2 != 0 || !Utf16LEBytesToUtf8(bytes, text)) {
            throw RegistryFileMalformed(fileName, 1, "the UTF-16 text is not valid");
        }
        return text;
    }
    if (bytes.starts_with(kUtf8ByteOrderMark)) {
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    text.assign(bytes);
    return text;
}

// The views joined in order give the text again: "a\nb" splits into "a\n" and "b". A final newline
// adds no empty line, and an empty text has no lines.
std::vector<std::string_view> SplitRegistryFileLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

RegistryExportText ParseRegistryExportLines(const std::vector<std::string_view>& lines,
                                            std::string_view fileName, std::string_view rootName) {
    return ExportParser(lines, fileName, rootName).Parse();
}

}  // namespace WindowsPlatform::internal
