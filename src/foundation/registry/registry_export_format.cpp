#include "foundation/registry/registry_export_format.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "foundation/registry/internal/utf16_bytes.h"

using WindowsPlatform::internal::Utf16LEBytesToUtf8;
using WindowsPlatform::internal::Utf8ToUtf16LEBytes;

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

std::string MalformedMessage(std::string_view fileName, std::size_t line,
                             std::string_view problem) {
    std::string message = "The registry file \"";
    message.append(fileName).append("\" is malformed at line ");
    message.append(std::to_string(line)).append(": ").append(problem);
    return message;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           RegistryNameKey(text.substr(0, prefix.size())) == RegistryNameKey(prefix);
}

// The text as UTF-8, or false when a UTF-16 text is not valid.
bool DecodeFileText(std::string_view raw, std::string& text) {
    if (raw.size() >= 2 && raw[0] == '\xFF' && raw[1] == '\xFE') {
        raw.remove_prefix(2);
        if (raw.size() % 2 != 0) {
            return false;
        }
        return Utf16LEBytesToUtf8(raw, text);
    }
    if (raw.substr(0, 3) == "\xEF\xBB\xBF") {
        raw.remove_prefix(3);
    }
    text.assign(raw);
    return true;
}

class ExportParser {
public:
    ExportParser(std::string_view fileName, std::string_view rootName)
        : fileName_(fileName), rootName_(rootName), root_(std::string(rootName)) {}

    RegistryKeyNode Parse(std::string_view text) {
        SplitLines(text);
        bool headerSeen = false;
        while (next_ < lines_.size()) {
            lineNumber_ = next_ + 1;
            const std::string_view line = TrimBlanks(lines_[next_++]);
            if (line.empty() || line.front() == ';') {
                continue;
            }
            if (!headerSeen) {
                if (line != kHeader) {
                    Fail("the first line is not \"Windows Registry Editor Version 5.00\"");
                }
                headerSeen = true;
            } else if (line.front() == '[') {
                ParseSection(line);
            } else if (line.front() == '"' || line.front() == '@') {
                ParseValue(line);
            } else {
                Fail("expected a [key] line or a value line");
            }
        }
        return std::move(root_);
    }

private:
    [[noreturn]] void Fail(std::string_view problem) const {
        throw RegistryFileMalformed(fileName_, lineNumber_, problem);
    }

    void SplitLines(std::string_view text) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            lines_.push_back(text.substr(0, end));
            if (end == std::string_view::npos) {
                break;
            }
            text.remove_prefix(end + 1);
        }
    }

    void ParseSection(std::string_view line) {
        if (line.back() != ']') {
            Fail("a [key] line does not end with \"]\"");
        }
        const std::string_view path = line.substr(1, line.size() - 2);
        if (!path.empty() && path.front() == '-') {
            Fail("deleting keys (\"[-...]\") has no meaning in a stored registry file");
        }
        const std::size_t separator = path.find('\\');
        const std::string_view rootPart = path.substr(0, separator);
        if (RegistryNameKey(rootPart) != RegistryNameKey(rootName_)) {
            Fail("the key does not lie under " + std::string(rootName_));
        }
        current_ = &root_;
        if (separator == std::string_view::npos) {
            return;
        }
        std::string_view rest = path.substr(separator + 1);
        while (true) {
            const std::size_t end = rest.find('\\');
            const std::string_view name = rest.substr(0, end);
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

    void ParseValue(std::string_view line) {
        if (current_ == nullptr) {
            Fail("a value comes before the first [key] line");
        }
        std::string name;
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
    }

    std::string ParseDword(std::string_view digits) {
        digits = TrimBlanks(digits);
        std::uint32_t number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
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

    void ParseHexValue(const std::string& name, std::string_view rest) {
        std::uint32_t type = REG_BINARY;
        if (!rest.empty() && rest.front() == '(') {
            const std::size_t close = rest.find(')');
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
            list.pop_back();
            if (next_ >= lines_.size()) {
                Fail("a continued hex list ends with the file");
            }
            lineNumber_ = next_ + 1;
            list.append(TrimBlanks(lines_[next_++]));
        }
        current_->SetValue(name, type, ParseBytes(list));
    }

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
    RegistryKeyNode root_;
    RegistryKeyNode* current_ = nullptr;
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
    std::size_t lineNumber_ = 1;
};

void AppendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

// The text of a REG_SZ value when it can be written quoted: terminated once, valid,
// and on one line.
bool QuotableString(const RegistryValue& value, std::string& text) {
    const std::string_view data = value.data;
    if (data.size() < 2 || data.size() % 2 != 0 ||
        data.substr(data.size() - 2) != std::string_view("\0\0", 2)) {
        return false;
    }
    const std::string_view body = data.substr(0, data.size() - 2);
    for (std::size_t i = 0; i < body.size(); i += 2) {
        if (body[i] == '\0' && body[i + 1] == '\0') {
            return false;
        }
    }
    return Utf16LEBytesToUtf8(body, text) && text.find_first_of("\r\n") == std::string::npos;
}

void AppendHex(std::string& out, const RegistryValue& value) {
    constexpr char kDigits[] = "0123456789abcdef";
    if (value.type == REG_BINARY) {
        out.append("hex:");
    } else {
        char digits[8];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.type, 16).ptr;
        out.append("hex(").append(digits, end).append("):");
    }
    std::size_t column = out.size() - out.rfind('\n') - 1;
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value.data[i]);
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0xF]);
        column += 2;
        if (i + 1 < value.data.size()) {
            out.push_back(',');
            ++column;
            if (column > 74) {
                out.append("\\\n  ");
                column = 2;
            }
        }
    }
}

void AppendValue(std::string& out, const RegistryValue& value) {
    if (value.name.empty()) {
        out.push_back('@');
    } else {
        AppendQuoted(out, value.name);
    }
    out.push_back('=');
    std::string text;
    if (value.type == REG_SZ && QuotableString(value, text)) {
        AppendQuoted(out, text);
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i) {
            number =
                (number << 8) | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
        }
        char digits[9] = "00000000";
        char hex[8];
        const auto end = std::to_chars(hex, hex + sizeof hex, number, 16).ptr;
        const auto length = static_cast<std::size_t>(end - hex);
        std::copy(hex, end, digits + 8 - length);
        out.append("dword:").append(digits, 8);
    } else {
        AppendHex(out, value);
    }
    out.push_back('\n');
}

void AppendKey(std::string& out, const RegistryKeyNode& key, const std::string& path, bool isRoot) {
    if (!isRoot || !key.Values().empty()) {
        out.append("[").append(path).append("]\n");
        for (const RegistryValue& value : key.Values()) {
            AppendValue(out, value);
        }
        out.push_back('\n');
    }
    for (const auto& [name, subKey] : key.SubKeys()) {
        AppendKey(out, subKey, path + "\\" + subKey.Name(), false);
    }
}

}  // namespace

RegistryFileMalformed::RegistryFileMalformed(std::string_view fileName, std::size_t line,
                                             std::string_view problem)
    : ExceptionPL(UTF8Message{MalformedMessage(fileName, line, problem)}) {}

RegistryKeyNode ParseRegistryExport(std::string_view text, std::string_view fileName,
                                    std::string_view rootName) {
    std::string decoded;
    if (!DecodeFileText(text, decoded)) {
        throw RegistryFileMalformed(fileName, 1, "the UTF-16 text is not valid");
    }
    return ExportParser(fileName, rootName).Parse(decoded);
}

std::string FormatRegistryExport(const RegistryKeyNode& root, std::string_view rootName) {
    std::string out(kHeader);
    out.append("\n\n");
    AppendKey(out, root, std::string(rootName), true);
    return out;
}

bool IsStorableRegistryName(std::string_view name) {
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}
