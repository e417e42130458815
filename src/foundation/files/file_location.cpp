/*
 * Builds, splits and compares path text without asking the file system. Construction from text and
 * assignment share one trimming step, so a stored text ends in a separator only when it is a lone
 * root or was given more than one. ChildText makes the children and GetParent cuts at the last
 * separator; IsWithinDirectory repeats that cut, and JoinRelativePath adds one child for each
 * component that WalkPathComponents keeps. An empty location throws wherever a path is needed, but
 * GetName answers it with the empty name.
 */
#include "foundation/files/file_location.h"

#include <algorithm>
#include <vector>

#include "foundation/files/file_io_error.h"

namespace {

constexpr std::string_view kSeparators = "/\\";

// The size check keeps a lone "/" whole, since trimming it would turn the root into the empty
// location. "/dir//" loses one separator and stays "/dir/".
std::string WithoutOneTrailingSeparator(std::string_view text) {
    if (text.size() > 1 && IsPathSeparator(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// A name made only of separators comes back empty, which ChildText reads as the folder itself.
// Inner separators stay: "/a/b/" gives "a/b".
std::string_view TrimSeparators(std::string_view name) {
    std::string_view::size_type first = name.find_first_not_of(kSeparators);
    if (first == std::string_view::npos) return {};
    std::string_view::size_type last = name.find_last_not_of(kSeparators);
    return name.substr(first, last - first + 1);
}

std::string ChildText(const FileLocation& directory, std::string_view name) {
    if (directory.IsEmpty()) throw EmptyFileLocationError();
    std::string text = directory.GetText();
    if (name.empty()) return text;
    // The empty check above makes back() valid. A folder ending in either separator gets no second
    // one, so "/" and "x" give "/x".
    if (!IsPathSeparator(text.back())) text += '/';
    text += name;
    return text;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsolutePath(std::string_view text) {
    return !text.empty() && IsPathSeparator(text.front());
}

FileLocation::FileLocation(std::string_view text) : text_(WithoutOneTrailingSeparator(text)) {}

FileLocation::FileLocation(const FileLocation& directory, std::string_view childName)
    : text_(ChildText(directory, TrimSeparators(childName))) {}

FileLocation::FileLocation(const FileLocation& directory, const FileName& childName)
    : text_(ChildText(directory, childName.GetText())) {}

FileLocation& FileLocation::operator=(std::string_view text) {
    text_ = WithoutOneTrailingSeparator(text);
    return *this;
}

bool FileLocation::IsRoot() const {
    if (IsEmpty()) throw EmptyFileLocationError();
    return text_.size() == 1 && IsPathSeparator(text_[0]);
}

FileName FileLocation::GetName() const {
    std::string::size_type separator = text_.find_last_of(kSeparators);
    if (separator == std::string::npos) return FileName(text_);
    return FileName(std::string_view(text_).substr(separator + 1));
}

FileLocation FileLocation::GetParent() const {
    // IsRoot throws on an empty location, so IsEmpty has to be asked first.
    if (!IsEmpty() && IsRoot()) throw RootHasNoParent(text_, 0);
    if (IsEmpty()) throw EmptyFileLocationError();
    std::string::size_type separator = text_.find_last_of(kSeparators);
    if (separator == std::string::npos) throw InvalidFileLocation(text_, 0);
    // A cut at 0 would leave an empty text, so "/a" and "\a" both answer "/".
    if (separator == 0) return FileLocation("/");
    // The text constructor trims again: "a//b" is cut to "a/" and becomes "a".
    return FileLocation(std::string_view(text_).substr(0, separator));
}

std::string FileLocation::ToLongPathForm() const {
    if (IsEmpty()) throw EmptyFileLocationError();
    std::string path = text_;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool IsWithinDirectory(std::string_view directory, const FileLocation& location) {
    if (directory.empty() || location.IsEmpty()) throw EmptyFileLocationError();
    // Each parent is shorter than its child, so the walk ends at a root, or with
    // InvalidFileLocation when a relative path runs out of separators.
    for (FileLocation current = location;; current = current.GetParent()) {
        if (current.GetText() == directory) return true;
        if (current.IsRoot()) return false;
    }
}

void WalkPathComponents(std::vector<std::string_view>& components, std::string_view path) {
    while (true) {
        std::string_view::size_type separator = path.find_first_of(kSeparators);
        std::string_view component = path.substr(0, separator);
        if (component == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        if (separator == std::string_view::npos) break;
        path.remove_prefix(separator + 1);
    }
}

FileLocation JoinRelativePath(const FileLocation& base, std::string_view relativePath) {
    std::vector<std::string_view> kept;
    // The path ends at its first NUL. The kept components are views into relativePath, which
    // outlives the loop below.
    WalkPathComponents(kept, relativePath.substr(0, relativePath.find('\0')));
    FileLocation result = base;
    // An illegal component throws here, while one over 256 bytes becomes the empty name and adds
    // nothing to the result.
    for (std::string_view component : kept) result = FileLocation(result, FileName(component));
    return result;
}
