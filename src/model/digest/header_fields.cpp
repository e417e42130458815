/*
 * Finds what a header name does by binary search in a table fixed at compile time. A name outside
 * the table falls through to an added field with the "MIME_" prefix. MenduleDigestReceiver acts on
 * the returned role.
 */
#include "model/digest/header_fields.h"

#include <algorithm>
#include <array>

namespace {

// FieldName stays empty for the roles that fill no field by name: content type, id, type and
// ignored.
struct HeaderRow {
    std::string_view Header;
    HeaderRole Role;
    std::string_view FieldName;
};

// Sorted by header name for the binary search.
constexpr std::array kHeaderRows{
    HeaderRow{"actionsettings", HeaderRole::AddField, "ActionSettings"},
    HeaderRow{"componentsxml", HeaderRole::SetField, "ComponentsXML"},
    HeaderRow{"content-id", HeaderRole::AddField, "content-id"},
    HeaderRow{"content-type", HeaderRole::ContentType, ""},
    HeaderRow{"date", HeaderRole::Ignored, ""},
    HeaderRow{"mime-version", HeaderRole::Ignored, ""},
    HeaderRow{"organization", HeaderRole::Ignored, ""},
    HeaderRow{"subject", HeaderRole::SetField, "Name"},
    HeaderRow{"successcriteria", HeaderRole::AddField, "SuccessCriteria"},
    HeaderRow{"x-mendule-category", HeaderRole::SetField, "Category"},
    HeaderRow{"x-mendule-default-action", HeaderRole::SetField, "Default Action"},
    HeaderRow{"x-mendule-download-size", HeaderRole::SetField, "Download Size"},
    HeaderRow{"x-mendule-field", HeaderRole::AddField, "MenduleField"},
    HeaderRow{"x-mendule-id", HeaderRole::MenduleId, ""},
    HeaderRow{"x-mendule-source", HeaderRole::SetField, "Source"},
    HeaderRow{"x-mendule-source-id", HeaderRole::SetField, "Source ID"},
    HeaderRow{"x-mendule-source-release-date", HeaderRole::SetField, "Source Release Date"},
    HeaderRow{"x-mendule-source-severity", HeaderRole::SetField, "Source Severity"},
    HeaderRow{"x-mendule-target", HeaderRole::SetField, "Target"},
    HeaderRow{"x-mendule-type", HeaderRole::MenduleType, ""},
    HeaderRow{"x-relevance-child-evaluation-period", HeaderRole::SetField, "ChildDelay"},
    HeaderRow{"x-relevance-evaluation-period", HeaderRole::SetField, "Delay"},
    HeaderRow{"x-relevant-when", HeaderRole::AddField, "Relevance"},
};

// The search gives wrong answers on an unsorted table, so a row added out of place stops the
// build. A name sorts before its own extensions: "x-mendule-source" comes before
// "x-mendule-source-id".
static_assert(std::ranges::is_sorted(kHeaderRows, {}, &HeaderRow::Header));

}  // namespace

HeaderEffect LookupHeaderEffect(std::string_view name) {
    // The result is the first row not less than the name, which may be a different header or the
    // end. "cookie" lands on "date", fails the comparison and becomes "MIME_cookie".
    const auto row = std::ranges::lower_bound(kHeaderRows, name, {}, &HeaderRow::Header);
    if (row != kHeaderRows.end() && row->Header == name) {
        return {row->Role, std::string(row->FieldName)};
    }
    // The ANSI code page is UTF-8 here, so the name needs no conversion.
    return {HeaderRole::AddField, "MIME_" + std::string(name)};
}
