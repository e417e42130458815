#pragma once
// Checks of internal invariants. A failed check logs "REQUIREMENT FAILURE: ..." on
// the "critical" channel and, through FailRequirement, throws RequirementFailure.

// Logs the failure and returns; for invariants whose breach is tolerable.
void LogRequirementFailure(const char* file, int line, const char* expression);
// Logs the failure, then throws RequirementFailure
// "Requirement failure at {f}: {n} ({s})".
[[noreturn]] void FailRequirement(const char* file, int line, const char* expression);

#define FERRIO_REQUIRE(condition) \
    ((condition) ? static_cast<void>(0) : FailRequirement(__FILE__, __LINE__, #condition))
