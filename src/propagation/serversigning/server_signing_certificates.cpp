/*
 * Reads the server's signing certificates from the admin field named after its ID. The single
 * readers take the first certificate and fail on an absent field, while the list reader treats an
 * absent field as an empty list. ReadIssuedServerSigningCertificates builds on that list and keeps
 * the entries for which a site certificate is found as issuer.
 */
#include "propagation/serversigning/server_signing_certificates.h"

#include <openssl/err.h>

#include <optional>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/publisher/pem_certificates.h"
#include "propagation/servercredentials/server_id.h"
#include "serverdb/adminfields/admin_fields.h"
#include "serverdb/adminfields/site_certificates.h"

namespace {

AutoX509 CertificateFromPEM(const std::string& text) {
    return ReadCertificateFromPEM(text.data(), text.data() + text.size());
}

// FindIssuer reports a missing issuer by throwing, which becomes false here; exceptions of other
// types pass through to the caller.
[[nodiscard]] bool HasIssuerAmong(const AutoX509Stack& issuers, X509* certificate) {
    try {
        (void)FindIssuer(issuers.get(), certificate);
        return true;
    } catch (const FindIssuerCertificateFailed&) {
        // An expected answer: no reason of it may reach a later exception's text.
        ERR_clear_error();
        return false;
    }
}

}  // namespace

std::string ServerSigningCertificateFieldName(const ServerDatabase& database) {
    return "ServerSigningCertificate_" + std::to_string(ReadServerId(database));
}

AutoX509 ReadServerSigningCertificate(const ServerDatabase& database) {
    return CertificateFromPEM(
        ReadAdminFieldContents(database, ServerSigningCertificateFieldName(database)));
}

AutoX509 ReadServerSigningCertificateAnyState(const ServerDatabase& database) {
    return CertificateFromPEM(
        ReadAdminFieldContentsAnyState(database, ServerSigningCertificateFieldName(database)));
}

AutoX509Stack ReadServerSigningCertificateList(const ServerDatabase& database) {
    const std::optional<std::string> text = SelectAdminFieldContents(
        database.GetConnectionHandle(), ServerSigningCertificateFieldName(database));
    // Empty text must return here, since the PEM reader throws on text without a certificate.
    if (!text || text->empty()) return AutoX509Stack();
    return ReadCertificatesFromPEM(text->data(), text->data() + text->size());
}

AutoX509Stack ReadIssuedServerSigningCertificates(const ServerDatabase& database) {
    const AutoX509Stack listed = ReadServerSigningCertificateList(database);
    // Read even when the list is empty, so missing site certificates fail in that case too.
    const AutoX509Stack siteCertificates = ReadSiteCertificates(database);
    AutoX509Stack issued;
    for (int i = 0; i < listed.Count(); ++i) {
        // Borrowed from the list; pushing it gives the result a reference that outlasts the list.
        X509* certificate = sk_X509_value(listed.get(), i);
        if (HasIssuerAmong(siteCertificates, certificate)) issued.Push(certificate);
    }
    return issued;
}
