#pragma once
// The names of the sites that the server propagates into, as its clients know them:
// new UTF-8 texts, numbers in decimal without leading zeros. The matching name tests
// are serverdb/sites/client_site_names.h. Pure; any thread.

#include <cstdint>
#include <string>

// "actionsite".
[[nodiscard]] std::string MakeActionSiteName();
// "mailboxsite" followed by the mailbox ID.
[[nodiscard]] std::string MakeMailboxSiteName(std::uint64_t mailboxID);
// "opsite" followed by the operator number.
[[nodiscard]] std::string MakeOperatorSiteName(std::uint32_t operatorNumber);
