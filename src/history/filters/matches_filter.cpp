/*
 * Decides on one Mendule by running checks in a fixed order, text fields first, then the two
 * flags, then the cut-off, and stopping at the first that fails. A trace object made for each call
 * logs the steps on the way.
 */
#include "history/filters/matches_filter.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/log_line.h"

namespace {

// Whether to log is settled once at construction, so the later steps test only a stored flag.
class DecisionTrace {
public:
    explicit DecisionTrace(Verbosity verbosity)
        : enabled_(verbosity == Verbosity::Verbose && IsLogChannelEnabled("debug")) {}

    void Write(std::string_view text, std::string_view value = {}) const {
        if (enabled_) LogLine("debug") << text << value;
    }
    // The text and the value when there is one, else the text of its absence.
    void WriteValue(std::string_view text, const NullOrText& value,
                    std::string_view absentText) const {
        if (value) {
            Write(text, *value);
        } else {
            Write(absentText);
        }
    }

private:
    bool enabled_;
};

// An empty entry is contained in every value, so it lets every Mendule pass.
bool FieldPasses(const NullOrText& value, const std::vector<std::string>& wanted) {
    // A missing value passes, but a value that is present and empty fails against non-empty
    // entries.
    if (!value || wanted.empty()) return true;
    // One match is enough, and it may lie anywhere: "CVE-2024-0002" is found inside
    // "CVE-2024-0001, CVE-2024-0002".
    return std::ranges::any_of(wanted, [&value](const std::string& entry) {
        return value->find(entry) != std::string::npos;
    });
}

bool FieldsPass(const MenduleRecord& mendule, const MenduleFilter& filter,
                const DecisionTrace& trace) {
    // Each trace line precedes its check, so a failure at the source leaves the source line as the
    // last one. Severity and CVE write none; a failure there ends the trace at the category line.
    trace.WriteValue("Source=", mendule.Source, "no source value.");
    if (!FieldPasses(mendule.Source, filter.Sources())) return false;
    trace.Write("SourceId");
    if (!FieldPasses(mendule.SourceId, filter.SourceIds())) return false;
    trace.Write("Product");
    if (!FieldPasses(mendule.Product, filter.Products())) return false;
    trace.WriteValue("Category check, category=", mendule.Category,
                     "Category check, no category value.");
    if (!FieldPasses(mendule.Category, filter.Categories())) return false;
    return FieldPasses(mendule.Severity, filter.Severities()) &&
           FieldPasses(mendule.CveId, filter.CveIds());
}

}  // namespace

bool MatchesFilter(const MenduleRecord& mendule, const MenduleFilter& filter, Verbosity verbosity) {
    const DecisionTrace trace(verbosity);
    if (!filter.IsActive()) {
        trace.Write("No Filter");
        return !mendule.Corrupt && !mendule.Superseded;
    }
    if (!FieldsPass(mendule, filter, trace)) return false;
    if (mendule.Corrupt && !filter.IncludeCorrupt()) return false;
    if (mendule.Superseded && !filter.IncludeSuperseded()) return false;
    if (const NullOr<DateTime>& cutOff = filter.ModifiedSince()) {
        // A missing modification time fails here, unlike a missing text field. The strict
        // comparison admits a time equal to the cut-off.
        if (!mendule.ModifiedTime || *mendule.ModifiedTime < *cutOff) return false;
        trace.Write(" filter modified in range - match");
        return true;
    }
    trace.Write(" filter no modified - match");
    return true;
}
