/*
 * Turns the zero that OpenSSL returns for a failed addition into an exception.
 */
#include "crypto/asn1/x509_extension_registration.h"

#include "crypto/errors/openssl_error_family.h"

int RegisterX509ExtensionType(X509V3_EXT_METHOD* method) {
    if (X509V3_EXT_add(method) == 0) throw RegisterX509ExtensionType_Failed();
    return method->ext_nid;
}
