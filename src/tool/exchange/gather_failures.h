#pragma once
// The failures of a gathering road: one text per site whose gather failed, in the order
// of gathering, and the one exception that reports them once the road has written what
// it could. Values; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/debuggable_exception.h"

using GatherFailureList = std::vector<std::string>;

// "The ferrio request file was exchanged for an ferrio response file, but it was not
// possible to gather one or more sites, including: " and the first ten failure texts.
class GatherRequestCompletedWithFailures : public ExceptionPL {
public:
    explicit GatherRequestCompletedWithFailures(const GatherFailureList& failures);
};

// "{URL} - Reason: {exception}.{_crlf}": one entry of the list.
std::string MakeGatherFailureText(std::string_view url, std::string_view description);

// Returns for an empty list; throws GatherRequestCompletedWithFailures otherwise.
void ReportGatherFailures(const GatherFailureList& failures);
