#pragma once
// The parsed Mendules of a site read, keyed by (site ID, Mendule ID) as the conversion
// sets them in each record; a later Mendule with the same key replaces the earlier one
// whole. Iteration order is unspecified. Plain values; one thread at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/conversion/parsed_mendule.h"

struct ParsedMenduleKey {
    std::int32_t SiteID = 0;
    std::int32_t MenduleID = 0;

    friend bool operator==(const ParsedMenduleKey&, const ParsedMenduleKey&) = default;
};

struct ParsedMenduleKeyHash {
    std::size_t operator()(const ParsedMenduleKey& key) const noexcept;
};

using ParsedMenduleMap = std::unordered_map<ParsedMenduleKey, ParsedMendule, ParsedMenduleKeyHash>;

[[nodiscard]] ParsedMenduleKey KeyOf(const ParsedMendule& mendule);

// The record stored under key, a default one inserted first when there is none.
ParsedMendule& GetOrAddParsedMendule(ParsedMenduleMap& results, const ParsedMenduleKey& key);

// A header of the Mendule by name (ASCII case ignored); "x-mendule-cve" and
// "x-mendule-sans" fall back to the record's CVE and SANS members. Absent otherwise.
[[nodiscard]] std::optional<std::string> GetMenduleHeaderValue(const ParsedMendule& mendule,
                                                               std::string_view name);
