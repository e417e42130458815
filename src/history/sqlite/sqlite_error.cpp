/*
 * Builds the exception's text by splitting the code into its upper bits and low byte, so 2067 with
 * "UNIQUE constraint failed" gives "UNIQUE constraint failed (SQLite error 8-19)".
 */
#include "history/sqlite/sqlite_error.h"

#include <string>

namespace {

std::string ComposeMessage(std::int32_t code, std::string_view errorText) {
    std::string message(errorText);
    message += " (SQLite error ";
    message += std::to_string(code >> 8);
    message += '-';
    message += std::to_string(code & 0xff);
    message += ')';
    return message;
}

}  // namespace

namespace SQLite {

Error::Error(std::int32_t code, std::string_view errorText)
    : ExceptionPL(UTF8Message{ComposeMessage(code, errorText)}), code_(code) {}

}  // namespace SQLite
