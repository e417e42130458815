#pragma once
// A uniquely named folder under the system's temporary folder for one test,
// removed with everything in it when the object ends.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of a name inside the folder, as text.
    std::string Join(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// The names of the entries directly in the folder, sorted.
std::vector<std::string> EntryNames(const std::filesystem::path& folder);

}  // namespace testing_support
