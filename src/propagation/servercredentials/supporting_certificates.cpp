/*
 * Chooses the certificates that travel with a signing certificate. GetSupportingCertificates hands
 * FindIssuerCertificate an empty stack and reads the answer from its state: still present means
 * use it as it is, reset means use the site certificates. GetSigningSupportingCertificates needs
 * no issuer lookup, since it tests the signing certificate itself.
 */
#include "propagation/servercredentials/supporting_certificates.h"

#include <array>
#include <string>

#include "crypto/names/equivalent_names.h"
#include "crypto/publisher/built_in_certificates.h"
#include "serverdb/adminfields/site_certificates.h"
#include "serverdb/odbc/odbc_parameters.h"

namespace {

constexpr std::string_view kSelectBySubject =
    "select Certificate \n"
    "from CERTIFICATES \n"
    "where Subject = ? \n";
constexpr SQLULEN kSubjectLength = 2048;

std::string IssuerNameText(X509* certificate) {
    // One character more than the column parameter holds, for the terminating null;
    // X509_NAME_oneline cuts longer names to fit.
    std::array<char, kSubjectLength + 1> buffer{};
    X509_NAME_oneline(X509_get_issuer_name(certificate), buffer.data(),
                      static_cast<int>(buffer.size()));
    return std::string(buffer.data());
}

}  // namespace

void FindIssuerCertificate(SQLHDBC connection, X509* certificate,
                           std::optional<AutoX509Stack>& certificates) {
    ODBCStatement statement(connection);
    SQLBindCharParameter<kSubjectLength> subject;
    subject.Bind(statement, 1, IssuerNameText(certificate));
    statement.ExecuteDirect(kSelectBySubject);
    while (statement.Fetch()) {
        const std::string der = statement.GetBytes(1);
        const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
        AutoX509 candidate = ReadCertificateFromDER(bytes, bytes + der.size());
        // Different names can share one subject text, so the names themselves decide; a row that
        // differs is passed over and the next one tried.
        if (CompareCertificateNames(X509_get_issuer_name(certificate),
                                    X509_get_subject_name(candidate.get())) != 0) {
            continue;
        }
        if (CheckIssuedByBuiltInAuthority(candidate.get()).byRegistrar) {
            // Also drops whatever the caller had pushed before the call.
            certificates.reset();
        } else if (certificates) {
            certificates->Push(candidate.get());
        }
        return;
    }
}

AutoX509Stack GetSupportingCertificates(const ServerDatabase& database, X509* certificate) {
    // Without in_place the optional would start as none, and an issuer that is not stored would
    // wrongly lead to the site certificates.
    std::optional<AutoX509Stack> certificates(std::in_place);
    FindIssuerCertificate(database.GetConnectionHandle(), certificate, certificates);
    if (certificates) return std::move(*certificates);
    return ReadSiteCertificates(database);
}

AutoX509Stack GetSigningSupportingCertificates(const ServerDatabase& database, X509* certificate) {
    if (CheckIssuedByBuiltInAuthority(certificate).byRegistrar) {
        return ReadSiteCertificates(database);
    }
    AutoX509Stack certificates;
    certificates.Push(certificate);
    return certificates;
}
