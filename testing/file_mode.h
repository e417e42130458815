#pragma once
// The permission bits of a file or folder, for tests of the modes that files and folders
// are made with; a path that cannot be examined fails the test.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace testing_support {

inline unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

}  // namespace testing_support
