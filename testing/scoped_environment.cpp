/*
 * Saves the variable's old value as a copy before changing it, since setenv may invalidate the
 * pointer from getenv.
 */
#include "testing/scoped_environment.h"

#include <cstdlib>

namespace testing_support {

namespace {
void Put(const std::string& name, const char* value) {
    if (value == nullptr) {
        ::unsetenv(name.c_str());
    } else {
        ::setenv(name.c_str(), value, 1);
    }
}
}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
        saved_ = old;
    }
    Put(name_, value);
}

// An empty saved_ means the variable was absent and removes it; a variable set to empty text is
// restored as such.
ScopedEnvironment::~ScopedEnvironment() { Put(name_, saved_ ? saved_->c_str() : nullptr); }

}  // namespace testing_support
