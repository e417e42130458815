#pragma once
// Sets (or, with a null value, removes) an environment variable for one test and
// puts back what was there when the object ends. Tests that use it must not run
// threads that read the environment meanwhile.

#include <optional>
#include <string>

namespace testing_support {

class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace testing_support
