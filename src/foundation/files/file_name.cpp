#include "foundation/files/file_name.h"

#include <algorithm>

#include "foundation/base/character_class.h"

FileName::FileName(std::string_view text) {
    if (text.empty() || text.size() > kMaximumLength) return;
    if (text == "." || text == "..") throw IllegalFileNameReserved();
    if (HasIllegalNameCharacters(text)) throw IllegalFileName();
    text_ = text;
}

namespace {

// The control characters (a NUL too: the system call would cut the path there) and
// " * / : < > ? \ |, as a table: every name of a file list passes here.
constexpr CharacterClass kIllegalNameBytes =
    CharacterClass().AddRange(0, 0x1F).Add({'"', '*', '/', ':', '<', '>', '?', '\\', '|'});

}  // namespace

bool HasIllegalNameCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return kIllegalNameBytes.Contains(c); });
}

std::string_view RemoveExtension(std::string_view name) { return name.substr(0, name.rfind('.')); }

FileKind GetFileKindOfName(std::string_view name) {
    std::string_view::size_type dot = name.rfind('.');
    return GetContentFileKind(dot == std::string_view::npos ? name : name.substr(dot));
}
