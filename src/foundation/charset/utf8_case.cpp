/*
 * Lower-cases through a case map in one pass when the result fits the first buffer, and otherwise
 * in a second pass with a buffer of the length the first one reported.
 */
#include "foundation/charset/utf8_case.h"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <memory>

#include "foundation/base/icu_result.h"

std::string ToLowerCaseUTF8(std::string_view text) {
    if (text.empty()) return {};
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> caseMap(ucasemap_open("", 0, &error),
                                                                 &ucasemap_close);
    if (U_FAILURE(error)) throw ICUResult(error, "ucasemap_open");

    auto lower = [&](std::string& into) {
        return ucasemap_utf8ToLower(caseMap.get(), into.data(),
                                    static_cast<std::int32_t>(into.size()), text.data(),
                                    static_cast<std::int32_t>(text.size()), &error);
    };
    // Lower-casing can lengthen text: 40 times U+0130 is 80 bytes in and 120 out, so the 80-byte
    // buffer overflows and the second pass gets 120.
    std::string lowered(std::max<std::size_t>(text.size(), 64), '\0');
    std::int32_t length = lower(lowered);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        // The library's functions do nothing when the error code already holds a failure, so it
        // must be cleared before the retry.
        error = U_ZERO_ERROR;
        lowered.assign(std::max<std::size_t>(static_cast<std::size_t>(length), 64), '\0');
        length = lower(lowered);
    }
    if (U_FAILURE(error)) throw ICUResult(error, "ucasemap_utf8ToLower");
    lowered.resize(static_cast<std::size_t>(length));
    return lowered;
}
