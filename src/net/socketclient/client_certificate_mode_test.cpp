/*
 * Sends requests to a local TLS server that asks for a client certificate, then checks the
 * outcome, the names the server received and the size of the credentials' trust store. Two
 * separate authorities carry the test: the CA file holds the public one and the credentials hold
 * the relay one, so each server certificate has just one of them behind it. One table varies the
 * server, offered or required certificates, and full or plain handling.
 */
#include "net/socketclient/client_certificate_mode.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "net/handlers/recording_http_handler.h"
#include "net/socketclient/http_socket_client.h"
#include "net/socketclient/socket_client_ca_file.h"
#include "net/socketclient/socket_client_errors.h"
#include "testing/expected_outcome.h"
#include "testing/scratch_directory.h"
#include "testing/scripted_http_server.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::CertificateRequest;
using testing_support::ClientCertificateRequest;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedTransport;
using testing_support::TestCertificate;

// The relay's own authority (in the client credentials' trust store), the public one
// (in the CA file), and what each issued.
struct RelayPKI {
    RelayPKI()
        : relayAuthority(testing_support::MakeTestAuthority({.commonName = "Relay Authority"})),
          publicAuthority(testing_support::MakeTestAuthority({.commonName = "Public CA"})),
          signingServer(testing_support::IssueTestCertificate(
              relayAuthority,
              {.commonName = "ServerSigningCertificate_7", .ipAddresses = {"127.0.0.1"}})),
          publicServer(testing_support::IssueTestCertificate(
              publicAuthority, {.commonName = "relay", .ipAddresses = {"127.0.0.1"}})),
          client(testing_support::IssueTestCertificate(relayAuthority,
                                                       {.commonName = "relay-client"})),
          caFile(scratch.Join("public.pem")) {
        // Just the public authority is written, so a server issued by the relay authority fails
        // the library's own check.
        testing_support::WriteCertificatePEMFile(caFile, publicAuthority.certificate.get());
    }

    static testing_support::TlsIdentity Identity(const TestCertificate& server) {
        return {testing_support::CertificatePEM(server.certificate.get()),
                testing_support::PrivateKeyPEM(server.key.get())};
    }

    // Makes a new store on each call, holding the relay authority alone, so a request can add to
    // it without changing what the next row starts with.
    void FillCredentials(ClientCredentials& credentials) const {
        credentials.privateKey.reset(testing_support::ShareKey(client.key.get()).release());
        credentials.clientCertificate = DuplicateX509(client.certificate.get());
        credentials.trustStore = NewX509Store();
        AddCertificateToStore(credentials.trustStore.get(), relayAuthority.certificate.get());
    }

    // The order matters: members are built as declared, not as the constructor lists them, so the
    // directory must precede caFile and the authorities must precede the certificates they issue.
    testing_support::ScratchDirectory scratch;
    TestCertificate relayAuthority;
    TestCertificate publicAuthority;
    TestCertificate signingServer;
    TestCertificate publicServer;
    TestCertificate client;
    std::string caFile;
};

int StoredObjects(X509_STORE* store) { return sk_X509_OBJECT_num(X509_STORE_get0_objects(store)); }

TEST(ClientCertificateModeTest, GivesTheCertificateOnlyToAnAuthenticatedServer) {
    InitializeCrypto(CryptoMode::Normal);
    const RelayPKI pki;
    enum class Mode { Offered, Required };
    struct Case {
        const char* name;
        const TestCertificate* server;
        Mode mode;
        CertificateHandling handling;
        testing_support::ExpectedOutcome outcome;
        // The rows that throw expect no entry at all, since their handshake does not complete.
        std::vector<std::string> presented;
        // Counts the relay authority too, so 1 means that nothing was added.
        int storedAfter;
    };
    // In the first row the library rejects the relay-issued certificate, but the own store
    // verifies it and its name marks a signing certificate: the server is authenticated, receives
    // the client certificate and is stored, which makes two objects. The public server passes the
    // library but not the own store, so it stays unauthenticated; an offered certificate is
    // withheld and a required one ends the handshake. In the last row the own store has no say, so
    // the signing server is simply untrusted.
    const Case cases[] = {
        {"signing certificate of the relay authority",
         &pki.signingServer,
         Mode::Offered,
         CertificateHandling::Full,
         testing_support::ExpectSuccess(),
         {"relay-client"},
         2},
        {"publicly trusted server, certificate offered",
         &pki.publicServer,
         Mode::Offered,
         CertificateHandling::Full,
         testing_support::ExpectSuccess(),
         {""},
         1},
        {"publicly trusted server, certificate required",
         &pki.publicServer,
         Mode::Required,
         CertificateHandling::Full,
         testing_support::ExpectThrow<Http_err_SSL3>(),
         {},
         1},
        {"plain handling ignores the relay authority",
         &pki.signingServer,
         Mode::Offered,
         CertificateHandling::Plain,
         testing_support::ExpectThrow<Http_err_SSL3>(),
         {},
         1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The CA file is set apart from the settings object, so it must be in place before the
        // request is sent.
        SetSocketClientCAFile(pki.caFile);
        // The server asks for a certificate but must also go on without one, as the second row
        // needs.
        ScriptedHttpServer server({{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"}},
                                  ScriptedTransport::TLS, RelayPKI::Identity(*row.server),
                                  ClientCertificateRequest::Ask);
        // New settings for each row, because a request can change them: it may raise
        // serverAuthenticated and add to the trust store.
        HttpConnectionSettings settings;
        pki.FillCredentials(settings.clientCredentials);
        (row.mode == Mode::Offered ? settings.clientCredentials.certificateOffered
                                   : settings.clientCredentials.certificateRequired) = true;
        // Both server certificates list this IP address, so a failing row cannot be put down to a
        // host mismatch.
        RecordingHttpHandler handler("https://127.0.0.1:" + std::to_string(server.Port()) + "/r",
                                     "");
        row.outcome([&] { SendHTTPRequest(handler, settings, 5'000'000, row.handling); });
        EXPECT_EQ(server.ClientCertificateNames(), row.presented);
        EXPECT_EQ(StoredObjects(settings.clientCredentials.trustStore.get()), row.storedAfter);
    }
    // The setting does not belong to an object of this test, so it must not go on naming a file in
    // pki's scratch directory.
    SetSocketClientCAFile("");
}

}  // namespace
