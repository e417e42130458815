#include "serverdb/odbc/odbc_columns.h"

#include <algorithm>

#include "serverdb/odbc/wide_text.h"

std::string BoundWideColumnText(const char16_t* buffer, std::size_t capacity, SQLLEN indicator) {
    if (indicator == SQL_NULL_DATA) return {};
    // SQL_NO_TOTAL: the driver knows only that the buffer is full.
    const std::size_t units =
        indicator < 0 ? capacity
                      : std::min(capacity, static_cast<std::size_t>(indicator & ~SQLLEN{1}) / 2);
    return UTF8FromWide(std::u16string_view(buffer, units));
}
