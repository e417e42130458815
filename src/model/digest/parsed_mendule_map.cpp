/*
 * Gives parsed Mendules their map key and hash, and looks up their headers.
 */
#include "model/digest/parsed_mendule_map.h"

#include "foundation/text/ascii_case.h"

std::size_t ParsedMenduleKeyHash::operator()(const ParsedMenduleKey& key) const noexcept {
    // Site ID in the upper half, Mendule ID in the lower, so different keys give different
    // numbers. The uint32_t casts keep a negative Mendule ID from spreading its sign over the site
    // bits.
    const std::uint64_t both = (std::uint64_t{static_cast<std::uint32_t>(key.SiteID)} << 32) |
                               static_cast<std::uint32_t>(key.MenduleID);
    return std::hash<std::uint64_t>{}(both);
}

ParsedMenduleKey KeyOf(const ParsedMendule& mendule) { return {mendule.SiteID, mendule.MenduleID}; }

ParsedMendule& GetOrAddParsedMendule(ParsedMenduleMap& results, const ParsedMenduleKey& key) {
    return results[key];
}

std::optional<std::string> GetMenduleHeaderValue(const ParsedMendule& mendule,
                                                 std::string_view name) {
    // A header that is present wins over the CVE and SANS members, even when its text is empty.
    if (const auto header = mendule.Headers.find(name); header != mendule.Headers.end()) {
        return header->second;
    }
    if (EqualIgnoringCase(name, "x-mendule-cve")) return mendule.CVE;
    if (EqualIgnoringCase(name, "x-mendule-sans")) return mendule.SANS;
    return std::nullopt;
}
