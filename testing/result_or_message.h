#pragma once
// The text a step gives, or the message of the DebuggableException it throws, so that a
// row of a test table states either as one expected text.

#include <functional>
#include <string>

#include "foundation/base/debuggable_exception.h"

namespace testing_support {

inline std::string ResultOrMessage(const std::function<std::string()>& step) {
    try {
        return step();
    } catch (const DebuggableException& e) {
        return std::string(e.GetMessageText());
    }
}

}  // namespace testing_support
