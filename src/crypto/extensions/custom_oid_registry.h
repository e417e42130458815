#pragma once
// The process-wide registry of object identifiers that OpenSSL may not know. Each
// definition is added to OpenSSL's object tables at most once per process, and every
// caller gets the same NID. An identifier that OpenSSL already knows (a newer OpenSSL
// may have built it in) keeps OpenSSL's NID and is not added again, so objects parsed
// from DER and the registered NID always agree. Any thread, after InitializeCrypto.

#include "foundation/base/debuggable_exception.h"

// OpenSSL refused to add the object (for example, its name is taken by another one).
class AddObjectToOpenSSLTablesFailed : public DebuggableException {};

struct CustomObjectDefinition {
    const char* shortName;
    const char* longName;
    const char* identifier;  // dotted decimal, "1.3.6.1.4.1.58463.9"
};

// The NID of the definition's identifier. The definition's address is its identity in the
// registry, so it must live until the process ends. Throws AddObjectToOpenSSLTablesFailed
// and stores nothing; a later call tries again.
[[nodiscard]] int RegisterCustomObject(const CustomObjectDefinition& definition);
