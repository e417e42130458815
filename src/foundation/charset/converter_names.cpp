/*
 * Maps the many spellings of a converter name to one. CanonicalConverterName tries the Korean
 * list, then the library's IANA table, then the Thai list, and falls back to the name it was
 * given.
 */
#include "foundation/charset/converter_names.h"

#include <unicode/ucnv.h>

namespace {

constexpr const char* kKoreanNames[] = {
    "windows-949-2000", "windows-949", "KS_C_5601-1987", "KS_C_5601-1989", "KSC_5601",
    "csKSC56011987",    "korean",      "iso-ir-149",     "ms949",          "x-KSC5601",
};

constexpr const char* kThaiNames[] = {
    "windows-874-2000", "windows-874-2000", "TIS-620", "windows-874", "MS874", "x-windows-874",
};

template <std::size_t N>
bool MatchesOneOf(const std::string& name, const char* const (&names)[N]) {
    for (const char* each : names) {
        // ucnv_compareNames ignores case, hyphens, underscores and spaces, so "MS-949" matches
        // "ms949".
        if (ucnv_compareNames(name.c_str(), each) == 0) return true;
    }
    return false;
}

}  // namespace

std::string IANAStandardName(std::string_view name) {
    // The library needs a terminating zero, which a string_view does not promise.
    std::string terminated(name);
    UErrorCode error = U_ZERO_ERROR;
    const char* standard = ucnv_getStandardName(terminated.c_str(), "IANA", &error);
    if (U_SUCCESS(error) && standard != nullptr) return standard;
    if (MatchesOneOf(terminated, kThaiNames)) return "windows-874-2000";
    return {};
}

std::string CanonicalConverterName(std::string_view name) {
    std::string terminated(name);
    // This must precede the IANA lookup, whose answer for a Korean name would otherwise win over
    // the fixed one.
    if (MatchesOneOf(terminated, kKoreanNames)) return "windows-949-2000";
    std::string standard = IANAStandardName(name);
    return standard.empty() ? terminated : standard;
}

std::string_view SystemCodePageConverterName() { return "UTF-8"; }

std::string DefaultConverterIANAName() {
    return CanonicalConverterName(SystemCodePageConverterName());
}
