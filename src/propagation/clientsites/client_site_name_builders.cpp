/*
 * Builds site names by appending a decimal number, where there is one, to a fixed prefix.
 */
#include "propagation/clientsites/client_site_name_builders.h"

std::string MakeActionSiteName() { return "actionsite"; }

std::string MakeMailboxSiteName(std::uint64_t mailboxID) {
    return "mailboxsite" + std::to_string(mailboxID);
}

std::string MakeOperatorSiteName(std::uint32_t operatorNumber) {
    return "opsite" + std::to_string(operatorNumber);
}
