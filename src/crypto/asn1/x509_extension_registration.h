#pragma once
// RegisterX509ExtensionType: adds a custom certificate-extension method to OpenSSL's
// process-wide table and returns its extension NID. OpenSSL keeps a pointer to the
// record, which must therefore live until the process ends; register each type once,
// before threads use it. Throws RegisterX509ExtensionType_Failed.

#include <openssl/x509v3.h>

int RegisterX509ExtensionType(X509V3_EXT_METHOD* method);
