#pragma once
// What the writers of one propagation run share: the master action site's masthead, the
// server's signing material, the run's issue time (UTC, when the context was made), the
// run's sites and database (both the caller's, which must outlive the context) and a
// status collector. Made whole or not at all: the constructor throws what loading the
// masthead (admin_field_masthead.h), ReadServerSigningKey, the signing certificate reads
// and GetSupportingCertificates throw. Only the status collector changes afterwards. Not
// copyable; the caller's thread only.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "crypto/holders/certificate_holders.h"
#include "crypto/holders/certificate_stack.h"
#include "crypto/holders/key_holders.h"
#include "crypto/masthead/masthead.h"
#include "foundation/files/file_location.h"
#include "foundation/progress/status_updater.h"
#include "foundation/time/date_time.h"
#include "propagation/propagationrun/propagation_set.h"
#include "serverdb/connection/server_database.h"

// Which admin fields the masthead and the signing certificate come from: those not
// marked deleted, or whatever their state.
enum class AdminFieldStates { NotDeleted, Any };

// The three things a signature needs, borrowed from the context.
struct SigningMaterial {
    EVP_PKEY* key;
    X509* certificate;
    const STACK_OF(X509) * chain;
};

class PropagationContext {
public:
    // The key file is GetEncryptedServerSigningKeyLocation of the server's storage folder.
    PropagationContext(ServerDatabase& database, PropagationSet& sites, const FileLocation& keyFile,
                       AdminFieldStates states);
    PropagationContext(const PropagationContext&) = delete;
    PropagationContext& operator=(const PropagationContext&) = delete;

    [[nodiscard]] const Masthead& GetActionSiteMasthead() const { return masthead_; }
    [[nodiscard]] SigningMaterial GetSigningMaterial() const {
        return {key_.get(), certificate_.get(), chain_.get()};
    }
    [[nodiscard]] const DateTime& GetIssueTime() const { return issueTime_; }
    [[nodiscard]] PropagationSet& GetSites() const { return sites_; }
    [[nodiscard]] ServerDatabase& GetDatabase() const { return database_; }
    [[nodiscard]] DummyStatusUpdater& GetStatusUpdater() { return status_; }

private:
    DateTime issueTime_;
    PropagationSet& sites_;
    ServerDatabase& database_;
    DummyStatusUpdater status_;
    Masthead masthead_;
    AutoEVPPKey key_;
    AutoX509 certificate_;
    AutoX509Stack chain_;
};
