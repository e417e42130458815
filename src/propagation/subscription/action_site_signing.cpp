#include "propagation/subscription/action_site_signing.h"

#include "crypto/signatures/multipart_signed_message.h"
#include "propagation/serversigning/message_signers.h"

NamedText SignActionSiteDocument(const NamedText& document, const ServerDatabase& database,
                                 X509* signingCertificate, EVP_PKEY* signingKey) {
    // The signers borrow the chain's certificates: it lives until the signing is done.
    const ServerSigners signers = BuildMessageSigners(database, signingCertificate);
    return MakeMultipartSignedMessage(document, signers.signers, signingKey, nullptr, "actionsite",
                                      SignerCertificates::Include);
}
