/*
 * Throws one exception of each sort and checks the description obtained inside the handler, where
 * the exception is still current.
 */
#include "foundation/describe_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "foundation/debuggable_exception.h"

TEST(DescribeCurrentExceptionTest, DescribesEveryKindOfException) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        const char* description;
    };
    // The text of std::bad_alloc varies between standard libraries, so it is taken from the
    // library itself. An integer and a bare pointer have no what(), so both get the fixed text;
    // "raw" is not shown.
    const Case cases[] = {
        {"message class", [] { throw ExceptionPL("Unable to open the site list."); },
         "Unable to open the site list."},
        {"class without message", [] { throw StopRequest(); }, "class StopRequest"},
        {"allocation failure", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"standard exception", [] { throw std::out_of_range("index 9"); }, "index 9"},
        {"integer", [] { throw 3; }, "No diagnostic message available"},
        {"text pointer", [] { throw "raw"; }, "No diagnostic message available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.thrower();
            // FAIL records the failure and returns from the test, so the handler below does not
            // catch it.
            FAIL() << "nothing thrown";
        } catch (...) {
            EXPECT_EQ(DescribeCurrentException(), c.description);
        }
    }
}
