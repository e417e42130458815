#pragma once
// The names of the administrative field identifiers: ids 0 to 58 and 114 name fields
// stored under their own names, ids 59 to 113 fields stored as "Z:" and the name. Any
// other id has the empty name. Pure.

#include <string>

enum AdminFieldId : int {
    kAdminFieldMasthead = 0,
    kAdminFieldSiteCertificate = 1,
    kAdminFieldPendingSiteCertificates = 2,
    kAdminFieldPreviousUpgradeNotCompleted = 12,
};

[[nodiscard]] std::string AdminFieldName(int id);
