/*
 * Copies the value between braces and doubles only closing ones; an empty value gives {}.
 */
#include "serverdb/odbc/connection_string_value.h"

std::string QuoteConnectionStringValue(std::string_view value) {
    std::string quoted = "{";
    for (const char c : value) {
        quoted += c;
        if (c == '}') quoted += '}';
    }
    quoted += '}';
    return quoted;
}
