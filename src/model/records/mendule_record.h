#pragma once
// MenduleRecord: what the tool keeps of one Mendule of a site to select it for download
// and report on it. The record owns every member and copies deeply. A payload file is a
// (hash text, size text) pair. Values; any thread.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/time/date_time.h"
#include "model/records/null_or.h"

// Two UTF-8 texts; a payload file is named by (hash, size).
using TextPair = std::pair<std::string, std::string>;

struct MenduleRecord {
    std::uint32_t MenduleId = 0;
    std::string Title;
    NullOrText Category;
    NullOrText Source;
    NullOrText SourceId;
    NullOrText Severity;
    NullOrText CveId;
    NullOrText Product;
    NullOrText ProductFamily;
    NullOr<DateTime> ModifiedTime;
    bool Corrupt = false;
    bool Superseded = false;
    // No two pairs are equal; the order has no meaning.
    std::vector<TextPair> Files;
    std::vector<TextPair> ManualFiles;
};

// The five classification texts as the digest headers or the table columns give them:
// an absent view (no header, a NULL column) gives an absent field.
struct MenduleClassificationViews {
    OptionalTextView Category;
    OptionalTextView Source;
    OptionalTextView SourceId;
    OptionalTextView Severity;
    OptionalTextView CveId;
};

// A record with copies of the given values; product and product family absent, both
// flags false and both file lists empty, for the loader to complete.
[[nodiscard]] MenduleRecord MakeMenduleRecord(std::uint32_t id, std::string_view title,
                                              const MenduleClassificationViews& classification,
                                              const NullOr<DateTime>& modifiedTime);
