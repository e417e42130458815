/*
 * Finds a file's kind by its extension in a small table, ignoring ASCII case, and compares kinds.
 */
#include "foundation/content_file_kind.h"

namespace {

struct ExtensionKind {
    std::string_view extension;
    FileKind kind;
};

constexpr ExtensionKind kKinds[] = {
    {".mdm", 1}, {".mdg", 2}, {".mnd", 3}, {".htm", 4}, {".html", 4},
    {".txt", 5}, {".log", 6}, {".bkg", 7}, {".dll", 8}, {".dat", 9},
};

// Changes A to Z only, whatever the locale; bytes of non-ASCII characters pass unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The table holds lower-case extensions only.
bool EqualsLowerIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::string_view::size_type i = 0; i < text.size(); ++i) {
        if (AsciiLower(text[i]) != lower[i]) return false;
    }
    return true;
}

}  // namespace

// The extension includes its dot: ".HTML" gives 4, the same as ".htm", while "html" is unknown.
FileKind GetContentFileKind(std::string_view extension) {
    for (const ExtensionKind& entry : kKinds) {
        if (EqualsLowerIgnoringCase(extension, entry.extension)) return entry.kind;
    }
    return kUnknownFileKind;
}

// An unknown kind differs even from another unknown one, so two unrecognised files never count as
// alike.
bool FileKindsDiffer(FileKind a, FileKind b) {
    return a == kUnknownFileKind || b == kUnknownFileKind || a != b;
}
