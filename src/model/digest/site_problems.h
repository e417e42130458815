#pragma once
// The problems of one site read: each Mendule that could not be read, by its ID and
// subject, with the reason, in the order they were met. The site read keeps going
// after each; the caller gets the list back. A plain value; one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

struct SiteProblem {
    std::int32_t MenduleID = 0;
    std::string Subject;
    // The digest file the Mendule came from (name only).
    std::string FileName;
    std::string Reason;

    friend bool operator==(const SiteProblem&, const SiteProblem&) = default;
};

using SiteProblemReport = std::vector<SiteProblem>;
