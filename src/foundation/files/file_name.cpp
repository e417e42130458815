#include "foundation/files/file_name.h"

FileName::FileName(std::string_view text) {
    if (text.empty() || text.size() > kMaximumLength) return;
    if (text == "." || text == "..") throw IllegalFileNameReserved();
    if (HasIllegalNameCharacters(text)) throw IllegalFileName();
    text_ = text;
}

bool HasIllegalNameCharacters(std::string_view text) {
    constexpr std::string_view kIllegal = "\"*/:<>?\\|";
    for (char c : text) {
        // A NUL is refused too: the system call would cut the path there.
        if (static_cast<unsigned char>(c) <= 0x1F || kIllegal.find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string_view RemoveExtension(std::string_view name) { return name.substr(0, name.rfind('.')); }

FileKind GetFileKindOfName(std::string_view name) {
    std::string_view::size_type dot = name.rfind('.');
    return GetContentFileKind(dot == std::string_view::npos ? name : name.substr(dot));
}
