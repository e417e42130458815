/*
 * Copies the viewed texts into strings that the record owns, so the buffers behind the views may
 * go afterwards; absent views stay absent, and members not assigned keep their defaults.
 */
#include "model/records/mendule_record.h"

MenduleRecord MakeMenduleRecord(std::uint32_t id, std::string_view title,
                                const MenduleClassificationViews& classification,
                                const NullOr<DateTime>& modifiedTime) {
    MenduleRecord record;
    record.MenduleId = id;
    record.Title = title;
    record.Category = MakeNullOrText(classification.Category);
    record.Source = MakeNullOrText(classification.Source);
    record.SourceId = MakeNullOrText(classification.SourceId);
    record.Severity = MakeNullOrText(classification.Severity);
    record.CveId = MakeNullOrText(classification.CveId);
    record.ModifiedTime = modifiedTime;
    return record;
}
