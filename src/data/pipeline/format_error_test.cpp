/*
 * Captures a thrown FormatError, then a thrown subclass, and rethrows each from its holder to
 * check the class that comes out.
 */
#include "data/pipeline/format_error.h"

#include <gtest/gtest.h>

#include "foundation/threads/caught_exception.h"

namespace {
class DamagedRecord : public FormatError {};
}  // namespace

TEST(FormatErrorTest, CrossesThreadsAsFormatError) {
    for (bool subclass : {false, true}) {
        SCOPED_TRACE(subclass);
        std::unique_ptr<CaughtException> holder;
        try {
            if (subclass) throw DamagedRecord();
            throw FormatError();
        } catch (...) {
            holder = CaptureCurrentException();
        }
        try {
            RethrowCaughtException(std::move(holder));
            FAIL() << "nothing rethrown";
        } catch (const FormatError& error) {
            // The name is compared because the catch clause alone would also accept a
            // DamagedRecord that had kept its own class.
            EXPECT_EQ(ExceptionTypeName(error), "class FormatError");
            EXPECT_STREQ(error.what(), "class FormatError");
        }
    }
}
