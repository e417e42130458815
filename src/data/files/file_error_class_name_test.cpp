/*
 * Checks that the reported name comes from the list of handlers, with unlisted subclasses falling
 * back to a base, and that foreign exceptions escape.
 */
#include "data/files/file_error_class_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "data/pipeline/format_error.h"
#include "foundation/files/file_io_error.h"

namespace {

std::string NameOf(const std::function<void()>& thrower) {
    try {
        thrower();
    } catch (...) {
        // The call must sit inside the handler, where an exception is in flight. What it does not
        // recognise leaves NameOf as well, which the pass-through test expects.
        return FileErrorClassName();
    }
    return "nothing thrown";
}

class ArchiveFormatError : public FormatError {};

}  // namespace

TEST(FileErrorClassNameTest, NamesTheMostSpecificListedClass) {
    EXPECT_EQ(NameOf([] { throw FileSeekError("p", 25); }), "FileSeekError");
    EXPECT_EQ(NameOf([] { throw FileIOError("p", 4); }), "FileIOError");
    EXPECT_EQ(NameOf([] { throw DiskFullError("p", 112); }), "DiskFullError");
    EXPECT_EQ(NameOf([] { throw ArchiveFormatError(); }), "FormatError");
    // Subclasses outside the list answer with their listed base.
    EXPECT_EQ(NameOf([] { throw InvalidFileAttrs(); }), "FileIOError");
}

TEST(FileErrorClassNameTest, OtherExceptionsPassThrough) {
    EXPECT_THROW(NameOf([] { throw std::runtime_error("other"); }), std::runtime_error);
}
