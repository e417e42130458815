#pragma once
// Expands the include comments of a Mendule body ("<!--#include file="path"-->") with the
// bytes of the files they name, relative to the site folder, recursively. A file already
// being included raises IncludeLoopError, a chain deeper than kMaxIncludeDepth raises
// IncludeTooDeepError, and an expansion that grows past kMaxExpandedIncludeBytes or reads
// more than kMaxIncludeReads files raises IncludesTooLargeError; bad paths and unreadable
// files raise the file layer's exceptions. Stateless; any thread.

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

inline constexpr std::size_t kMaxIncludeDepth = 16;
// Bounds on what one body's includes may bring in, so that a fan-out of includes (each
// file naming the next several times) cannot exhaust memory or time.
inline constexpr std::size_t kMaxExpandedIncludeBytes = std::size_t{32} << 20;
inline constexpr std::size_t kMaxIncludeReads = 1024;

// "Include file {path} includes itself."
class IncludeLoopError : public ExceptionPL {
public:
    explicit IncludeLoopError(std::string_view path);
};

// "Include file {path} is nested deeper than 16 levels."
class IncludeTooDeepError : public ExceptionPL {
public:
    explicit IncludeTooDeepError(std::string_view path);
};

// "Include file {path} makes the description larger than 32 MB or 1024 include files."
class IncludesTooLargeError : public ExceptionPL {
public:
    explicit IncludesTooLargeError(std::string_view path);
};

[[nodiscard]] std::string ExpandIncludeFiles(std::string_view text, const FileLocation& siteFolder);
