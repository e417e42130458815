#pragma once
// MenduleFilter: which Mendules the user selected with the filter options. Each Set call
// adds the comma-separated, trimmed, non-empty pieces of one option value to its list
// (repeats are kept) and makes the filter active; an inactive filter selects every
// Mendule that is neither corrupt nor superseded. A value copied freely; one thread at
// a time; nothing throws but allocation.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/date_time.h"
#include "model/records/null_or.h"

class MenduleFilter {
public:
    void SetSources(std::string_view text);
    void SetSourceIds(std::string_view text);
    void SetCveIds(std::string_view text);
    void SetCategories(std::string_view text);
    void SetSeverities(std::string_view text);
    void SetProducts(std::string_view text);
    // Selects Mendules modified at or after the current UTC time less this many days (a
    // count whose seconds overflow 64 bits is held at the end of that range).
    void SetDays(std::int64_t days);
    void SetIncludeCorrupt();
    void SetIncludeSuperseded();

    [[nodiscard]] bool IsActive() const { return active_; }
    const std::vector<std::string>& Sources() const { return sources_; }
    const std::vector<std::string>& SourceIds() const { return sourceIds_; }
    const std::vector<std::string>& CveIds() const { return cveIds_; }
    const std::vector<std::string>& Categories() const { return categories_; }
    const std::vector<std::string>& Severities() const { return severities_; }
    const std::vector<std::string>& Products() const { return products_; }
    [[nodiscard]] bool IncludeCorrupt() const { return includeCorrupt_; }
    [[nodiscard]] bool IncludeSuperseded() const { return includeSuperseded_; }
    // Absent unless SetDays was called.
    const NullOr<DateTime>& ModifiedSince() const { return modifiedSince_; }

private:
    void AddPieces(std::vector<std::string>& list, std::string_view text);

    std::vector<std::string> cveIds_;
    std::vector<std::string> sources_;
    std::vector<std::string> sourceIds_;
    std::vector<std::string> categories_;
    std::vector<std::string> severities_;
    std::vector<std::string> products_;
    bool includeSuperseded_ = false;
    bool includeCorrupt_ = false;
    NullOr<DateTime> modifiedSince_;
    bool active_ = false;
};
