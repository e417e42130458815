/*
 * Maps a file extension to its numeric kind through a fixed table and compares two kinds, with
 * unknown ones never counted as equal.
 */
#include "foundation/files/content_file_kind.h"

#include "foundation/text/ascii_case.h"

namespace {

struct ExtensionKind {
    std::string_view extension;
    FileKind kind;
};

// Kinds are not unique to a row: ".htm" and ".html" both give 4.
constexpr ExtensionKind kKinds[] = {
    {".mdm", 1}, {".mdg", 2}, {".mnd", 3}, {".htm", 4}, {".html", 4},
    {".txt", 5}, {".log", 6}, {".bkg", 7}, {".dll", 8}, {".dat", 9},
};

}  // namespace

FileKind GetContentFileKind(std::string_view extension) {
    for (const ExtensionKind& entry : kKinds) {
        if (EqualIgnoringCase(extension, entry.extension)) return entry.kind;
    }
    return kUnknownFileKind;
}

bool FileKindsDiffer(FileKind a, FileKind b) {
    return a == kUnknownFileKind || b == kUnknownFileKind || a != b;
}
