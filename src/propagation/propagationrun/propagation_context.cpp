/*
 * Loads what a propagation run shares, in a fixed order: masthead, signing key, signing
 * certificate and then the certificate's chain. The issue time is taken before the loading starts.
 */
#include "propagation/propagationrun/propagation_context.h"

#include "propagation/servercredentials/supporting_certificates.h"
#include "propagation/serversigning/server_signing_certificates.h"
#include "propagation/serversigning/server_signing_key.h"
#include "serverdb/adminfields/admin_field_masthead.h"

PropagationContext::PropagationContext(ServerDatabase& database, PropagationSet& sites,
                                       const FileLocation& keyFile, AdminFieldStates states)
    : issueTime_(DateTime::CurrentUTC()), sites_(sites), database_(database) {
    // The same choice of states governs the masthead here and the certificate below; both must
    // change together.
    if (states == AdminFieldStates::Any) {
        LoadMastheadFromAdminFieldsAnyState(masthead_, database);
    } else {
        LoadMastheadFromAdminFields(masthead_, database);
    }
    key_ = ReadServerSigningKey(keyFile);
    certificate_ = states == AdminFieldStates::Any ? ReadServerSigningCertificateAnyState(database)
                                                   : ReadServerSigningCertificate(database);
    // Needs the certificate read just above, since the supporting certificates are looked up for
    // it.
    chain_ = GetSupportingCertificates(database, certificate_.get());
}
