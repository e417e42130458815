#include "foundation/errors/describe_exception.h"

#include <exception>
#include <new>

#include "foundation/base/debuggable_exception.h"

std::string DescribeCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const DebuggableException& exception) {
            return std::string(exception.GetMessageText());
        } catch (const std::bad_alloc&) {
            return std::string(kNotEnoughMemory);
        } catch (const std::exception& exception) {
            return exception.what();
        } catch (...) {
            return "No diagnostic message available";
        }
    } catch (...) {
        // Copying the text ran out of memory: an empty description is all that is left.
        return std::string();
    }
}
