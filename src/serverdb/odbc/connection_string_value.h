#pragma once
// An attribute value of an ODBC connection string in braces, each "}" doubled, so that
// ";", "=" and braces inside it are data: "a;b}c" becomes "{a;b}}c}". Pure.

#include <string>
#include <string_view>

[[nodiscard]] std::string QuoteConnectionStringValue(std::string_view value);
