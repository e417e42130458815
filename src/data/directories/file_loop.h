#pragma once
// The listing of one folder, in byte-wise order of the names, without "." and "..".
// The pattern ("*.*" when none is given, which matches every name, also one without a
// dot) has "*" and "?" wildcards and ignores ASCII case. A missing location, or one
// that is not a folder, gives a loop without entries and raises nothing.
//   for (FileLoop loop(folder); loop.More(); loop.Next()) use(loop.GetItem());

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/directories/file_item.h"
#include "foundation/base/debuggable_exception.h"

// GetItem of a loop that never started.
class FileLoopUninitialized : public DebuggableException {};

class FileLoop {
public:
    explicit FileLoop(const FileLocation& directory, std::string_view pattern = "*.*");

    bool More() const { return !ended_; }
    void Next();
    const FileItem& GetItem() const;

private:
    // Moves to the first name from `next_` on that matches and can be looked up.
    void Settle();

    FileLocation directory_;
    std::string pattern_;
    std::vector<std::string> names_;
    std::size_t next_ = 0;
    bool started_ = false;
    bool ended_ = true;
    FileItem current_;
};

// Windows' name pattern match: "*" any run, "?" one character, ASCII case ignored;
// "*.*" matches every name.
bool MatchesNamePattern(std::string_view name, std::string_view pattern);
