/*
 * Settles which chain a signing certificate is sent with. ReadSignerChain takes the site
 * certificates if it is given them, and otherwise turns to the server's own list, which counts
 * only if it begins with the signing certificate.
 */
#include "propagation/serversigning/server_signing_chain.h"

#include "propagation/servercredentials/supporting_certificates.h"
#include "propagation/serversigning/server_signing_certificates.h"

namespace {

AutoX509Stack SigningCertificateAlone(X509* signingCertificate) {
    AutoX509Stack chain;
    chain.Push(signingCertificate);
    return chain;
}

}  // namespace

AutoX509Stack SelectServerSigningChain(const ServerDatabase& database, X509* signingCertificate) {
    AutoX509Stack companions = ReadIssuedServerSigningCertificates(database);
    // The list was parsed from the database, so its first entry is compared by content.
    if (companions.Count() > 0 &&
        X509_cmp(sk_X509_value(companions.get(), 0), signingCertificate) == 0) {
        return companions;
    }
    return SigningCertificateAlone(signingCertificate);
}

AutoX509Stack ReadSignerChain(const ServerDatabase& database, X509* signingCertificate) {
    AutoX509Stack supporting = GetSigningSupportingCertificates(database, signingCertificate);
    // Comparing pointers recognises the stack that holds just the caller's own certificate object.
    if (supporting.Count() == 1 && sk_X509_value(supporting.get(), 0) == signingCertificate) {
        return SelectServerSigningChain(database, signingCertificate);
    }
    return supporting;
}
