/*
 * Copies ClientCredentials by duplicating each owned object; assignment builds on the copy
 * constructor and the defaulted move.
 */
#include "net/connectionsettings/client_credentials.h"

#include "crypto/holders/store_duplication.h"

ClientCredentials::ClientCredentials(const ClientCredentials& other)
    : privateKey(DuplicatePrivateKey(other.privateKey.get())),
      clientCertificate(DuplicateX509(other.clientCertificate.get())),
      chainCertificate(DuplicateX509(other.chainCertificate.get())),
      trustStore(other.trustStore ? DuplicateX509Store(other.trustStore.get()) : AutoX509Store()),
      forceTLS(other.forceTLS),
      certificateRequired(other.certificateRequired),
      certificateOffered(other.certificateOffered),
      serverAuthenticated(other.serverAuthenticated) {}

ClientCredentials& ClientCredentials::operator=(const ClientCredentials& other) {
    // The temporary selects the move assignment, so this does not call itself. If a duplication
    // throws, the target has not been touched yet.
    if (this != &other) *this = ClientCredentials(other);
    return *this;
}
