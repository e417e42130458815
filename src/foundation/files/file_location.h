#pragma once
// FileLocation: a file or folder path held as UTF-8 text; empty means no location.
// Paths are POSIX: the only root is a lone separator, and a path is absolute when it
// starts with one. Both "/" and "\" count as separators (names made on Windows use
// "\"); the text keeps them as given, and ToLongPathForm gives the form file calls
// receive. Building from text drops one trailing separator. Nothing here touches the
// file system. Values; no shared state. Failures: FileIOError subclasses and the
// name exceptions of file_name.h.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/file_name.h"

class FileLocation {
public:
    FileLocation() = default;
    explicit FileLocation(std::string_view text);
    // The child of a folder. A text name loses its leading and trailing separators and
    // is not validated; an empty name gives the folder itself.
    FileLocation(const FileLocation& directory, std::string_view childName);
    FileLocation(const FileLocation& directory, const FileName& childName);
    FileLocation& operator=(std::string_view text);

    bool IsEmpty() const { return text_.empty(); }
    const std::string& GetText() const { return text_; }

    // The last component, validated as a FileName; empty for a root or an empty location.
    FileName GetName() const;
    std::string GetNameText() const { return GetName().GetText(); }
    // Throws RootHasNoParent for "/", EmptyFileLocationError, and InvalidFileLocation
    // for a text without a separator.
    FileLocation GetParent() const;
    bool IsRoot() const;

    // The path that file calls receive: every "\" read as "/".
    std::string ToLongPathForm() const;

private:
    std::string text_;
};

bool IsPathSeparator(char c);
bool IsAbsolutePath(std::string_view text);

// Whether location is directory or lies below it, comparing byte for byte as POSIX
// file systems do; a directory text with a trailing separator never matches.
bool IsWithinDirectory(std::string_view directory, const FileLocation& location);

// Walks a path's components (either separator) onto `components`: an empty or "."
// component leaves them as they are, ".." drops the last one (and none at the top, as
// "/.." is "/"), any other is added. Views into the path.
void WalkPathComponents(std::vector<std::string_view>& components, std::string_view path);

// The location of an untrusted relative path under base, which it can never leave:
// empty, "." and ".." components are dropped (".." with the component before it), and
// each kept component must be a legal FileName.
FileLocation JoinRelativePath(const FileLocation& base, std::string_view relativePath);
