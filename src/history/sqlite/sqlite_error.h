#pragma once
// SQLite::Error: a failing SQLite result code with the error text of the connection
// concerned. The message is "{text} (SQLite error {code >> 8}-{code & 0xff})", so the
// extended part comes first and the primary code second. A copyable value, thrown by
// value; a database failure is an expected outcome, so no crash report is written.

#include <cstdint>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

namespace SQLite {

class Error : public ExceptionPL, public NonDumpableException {
public:
    Error(std::int32_t code, std::string_view errorText);

    std::int32_t GetCode() const { return code_; }

private:
    std::int32_t code_;
};

}  // namespace SQLite
