/*
 * Throws one failure of each kind from a callback and compares what leaves ReadNamingDamage.
 * FailureOf turns the outcome into a string, so that a wrapped failure, one passed on unchanged
 * and a normal return can share one table.
 */
#include "data/codecs/damaged_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/codecs/zlib_filter.h"
#include "data/pipeline/format_error.h"
#include "foundation/errors/failure_context.h"
#include "foundation/files/file_io_error.h"
#include "foundation/pipeline/byte_pipeline.h"

namespace {

// What left ReadNamingDamage: the class's name and the text.
std::string FailureOf(const std::function<void()>& reading) {
    try {
        ReadNamingDamage("The full site file http://h/s is damaged", reading);
    } catch (const FailureInContext& failure) {
        // A cancel or file error that was wrapped by mistake would land here and give a text other
        // than "stop" or "file error".
        return "in context: " + std::string(failure.GetMessageText());
    } catch (const StopRequest&) {
        return "stop";
    } catch (const FileIOError&) {
        return "file error";
    }
    return "nothing";
}

TEST(ReadNamingDamageTest, OnlyFailuresOfTheBytesNameWhatIsDamaged) {
    struct Case {
        const char* name;
        std::function<void()> reading;
        std::string failure;
    };
    // The zlib case is thrown with "incorrect data check" but expects "zlib error: " before it, so
    // the reason is the exception's full message and not its constructor argument.
    const Case cases[] = {
        {"inflating fails", [] { throw ZlibError("incorrect data check"); },
         "in context: The full site file http://h/s is damaged: zlib error: incorrect data "
         "check"},
        {"cut short", [] { throw NoMoreData(); },
         "in context: The full site file http://h/s is damaged: no more data"},
        {"not in its format", [] { throw FormatError(); },
         "in context: The full site file http://h/s is damaged: format error"},
        {"a cancel", [] { throw StopRequest(); }, "stop"},
        {"a file error", [] { throw FileNotFoundError("/w/a", 2); }, "file error"},
        {"no failure", [] {}, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureOf(c.reading), c.failure);
    }
}

}  // namespace
