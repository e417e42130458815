#pragma once
// FileName: one validated path component, as UTF-8 text. A name is refused when it is
// "." or ".." (IllegalFileNameReserved) or holds " * / : < > ? \ | or a byte below 0x20
// (IllegalFileName), since what Ferrio writes travels to Windows servers. An empty text
// or one longer than 256 bytes silently gives the empty name, which means "no
// component". Values; no shared state.

#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/content_file_kind.h"

class IllegalFileName : public DebuggableException {};
class IllegalFileNameReserved : public DebuggableException {};

class FileName {
public:
    static constexpr std::string_view::size_type kMaximumLength = 256;

    FileName() = default;
    explicit FileName(std::string_view text);

    bool IsEmpty() const { return text_.empty(); }
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

// Whether the text holds a byte that no file name may hold.
bool HasIllegalNameCharacters(std::string_view text);

// The text before the last "."; the whole text when it holds none.
std::string_view RemoveExtension(std::string_view name);

// The site file kind of a name, by its last extension ("SITE.MND" is 3, "readme" 13).
FileKind GetFileKindOfName(std::string_view name);
