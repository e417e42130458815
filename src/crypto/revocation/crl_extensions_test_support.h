#pragma once
// Test support for revocation: CRL extensions that decide whether a list can be used at
// all, shared by the tests of the status check and of the registry that holds the lists.

#include <string>

#include "testing/test_crls.h"

namespace revocation_testing {

// An extension no reader knows, marked critical: the list cannot be read.
inline const testing_support::RawExtension kUnknownCritical{
    "1.3.6.1.4.1.58463.999.1", std::string("\x05\x00", 2), testing_support::Criticality::Critical};
// IssuingDistributionPoint { indirectCRL TRUE }.
inline const testing_support::RawExtension kIndirectDistributionPoint{
    "issuingDistributionPoint", std::string("\x30\x03\x84\x01\xFF", 5),
    testing_support::Criticality::Critical};

}  // namespace revocation_testing
