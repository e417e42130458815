#pragma once
// Comparison of certificate names entry by entry, from the last entry towards the first,
// without equivalent names. Attribute entries (PrintableString values that begin a
// "CustomActions:" or "CustomRetrievedProperties:" text) met by the walk are skipped.
// Stateless; throws nothing; any thread.

#include <openssl/x509.h>

// True for a PrintableString value that starts like one of the attribute prefixes over
// the shorter of the two lengths (so the empty value and a bare prefix start count too).
[[nodiscard]] bool IsAttributeEntry(const X509_NAME_ENTRY* entry) noexcept;

// 0 when the names count as equal, else a signed difference usable for ordering.
[[nodiscard]] int CompareNames(const X509_NAME* a, const X509_NAME* b) noexcept;
