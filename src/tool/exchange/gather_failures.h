#pragma once
// The failures of a gathering road: one text per site whose gather failed, in the order
// of gathering, and the exception that reports them once the road has written what it
// could, or the one that reports them when it had nothing to write. Sites that cannot be
// gathered are an expected outcome, so neither exception writes a crash report (both are
// NonDumpableException). Values; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/debuggable_exception.h"

using GatherFailureList = std::vector<std::string>;

// "The ferrio request file was exchanged for an ferrio response file, but it was not
// possible to gather one or more sites, including: " and the first ten failure texts; a
// longer list ends with "... and {count} more sites." (or "site").
class GatherRequestCompletedWithFailures : public ExceptionPL, public NonDumpableException {
public:
    explicit GatherRequestCompletedWithFailures(const GatherFailureList& failures);
};

// Whether a response file lies where the road would have written its own.
enum class EarlierResponse { Absent, Present };

// Sites failed and none gave anything to deliver, so no response was written: "The
// ferrio request file was not exchanged: nothing was gathered, so no ferrio response file
// was written" and, when a response is there, ", and one already there is from an
// earlier run", then ". It was not possible to gather one or more sites, including: "
// and the failure texts as above.
class GatherRequestWroteNoResponse : public ExceptionPL, public NonDumpableException {
public:
    GatherRequestWroteNoResponse(const GatherFailureList& failures, EarlierResponse earlier);
};

// "{URL} - Reason: {exception}.{_crlf}": one entry of the list; a reason that ends with
// a period gets no second one.
std::string MakeGatherFailureText(std::string_view url, std::string_view description);

// Returns for an empty list; throws GatherRequestCompletedWithFailures otherwise.
void ReportGatherFailures(const GatherFailureList& failures);
