/*
 * Reads PEM text from the admin fields, parses it into a certificate stack and groups that stack
 * by issuer. Both readers of the settled field go through OrderSiteCertificates and differ only in
 * whether certificates of other issuers may be dropped; the pending field is returned as parsed.
 */
#include "serverdb/adminfields/site_certificates.h"

#include <string>

#include "crypto/publisher/built_in_certificates.h"
#include "crypto/publisher/pem_certificates.h"
#include "serverdb/adminfields/admin_field_names.h"
#include "serverdb/adminfields/admin_fields.h"

namespace {

AutoX509Stack ParseStack(const std::string& pem) {
    return ReadCertificatesFromPEM(pem.data(), pem.data() + pem.size());
}

}  // namespace

AutoX509Stack OrderSiteCertificates(const STACK_OF(X509) * certificates,
                                    OtherSiteCertificates others,
                                    const AcceptedHashAlgorithms& accepted) {
    const bool sha1Accepted = IsAcceptedHashAlgorithm(accepted, "sha1");
    AutoX509Stack ordered;
    AutoX509Stack rest;
    for (int index = 0; index < sk_X509_num(certificates); ++index) {
        X509* certificate = sk_X509_value(certificates, index);
        if (CheckIssuedByBuiltInAuthority(certificate).byFirstRegistrar) {
            ordered.Push(certificate);
        } else {
            rest.Push(certificate);
        }
    }
    // Drop takes effect only while sha1 is not accepted, and may then leave an empty stack. Stored
    // as enterprise, site1, registrar2, site2, the result is site1, site2, followed by enterprise,
    // registrar2 when the others are kept.
    if (others == OtherSiteCertificates::Keep || sha1Accepted) ordered.AppendAll(rest.get());
    return ordered;
}

AutoX509Stack ReadSiteCertificates(const ServerDatabase& database,
                                   const AcceptedHashAlgorithms& accepted) {
    const AutoX509Stack stored = ParseStack(ReadAdminField(database, kAdminFieldSiteCertificate));
    return OrderSiteCertificates(stored.get(), OtherSiteCertificates::Drop, accepted);
}

AutoX509Stack ReadAllSiteCertificates(const ServerDatabase& database) {
    const AutoX509Stack stored = ParseStack(ReadAdminField(database, kAdminFieldSiteCertificate));
    return OrderSiteCertificates(stored.get(), OtherSiteCertificates::Keep);
}

std::optional<AutoX509Stack> ReadPendingSiteCertificates(const ServerDatabase& database) {
    // An absent field is a normal answer here, hence the optional read; text without a readable
    // certificate still throws.
    const std::optional<std::string> pem =
        ReadAdminFieldOptional(database.GetConnectionHandle(), kAdminFieldPendingSiteCertificates);
    if (!pem) return std::nullopt;
    return ParseStack(*pem);
}
