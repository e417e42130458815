/*
 * One background thread accepts connections and serves each to its end before taking the next, so
 * the replies form one sequence across all connections. A connection may start with a TLS
 * handshake; after it the thread alternates between collecting a request head and writing the next
 * reply, until a reply or the client ends the exchange. What arrives goes into lists that the
 * accessors copy under a lock. Waits for input run in short slices that check a stop flag, which
 * the destructor sets before it joins.
 */
#include "testing/scripted_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "testing/openssl_step.h"
#include "testing/test_bio.h"

namespace testing_support {

// Outside the anonymous namespace, as the server's own State holds them: g++ refuses a
// member of internal type in a class of external linkage once this file is compiled
// inside a batch.
struct SSLContextDeleter {
    void operator()(SSL_CTX* context) const noexcept { SSL_CTX_free(context); }
};
struct SSLDeleter {
    void operator()(SSL* ssl) const noexcept { SSL_free(ssl); }
};

namespace {

constexpr std::size_t kMaximumHead = 256 * 1024;
// Limits each wait for more bytes, not the drain as a whole.
constexpr auto kDrainTime = std::chrono::seconds(5);

std::unique_ptr<SSL_CTX, SSLContextDeleter> MakeServerContext(const TlsIdentity& identity) {
    std::unique_ptr<SSL_CTX, SSLContextDeleter> context(SSL_CTX_new(TLS_server_method()));
    if (!context) FailOpenSSLStep("scripted server", "SSL_CTX_new");
    TestBIO chain(BIO_new_mem_buf(identity.certificateChainPEM.data(),
                                  static_cast<int>(identity.certificateChainPEM.size())));
    X509* certificate = PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr);
    if (certificate == nullptr) FailOpenSSLStep("scripted server", "PEM_read_bio_X509");
    // OpenSSL takes its own reference, so the local one is released before the result is checked
    // and a failure leaks nothing. The key below is handled the same way.
    int used = SSL_CTX_use_certificate(context.get(), certificate);
    X509_free(certificate);
    CheckOpenSSLStep(used, "scripted server", "SSL_CTX_use_certificate");
    TestBIO keyText(BIO_new_mem_buf(identity.privateKeyPEM.data(),
                                    static_cast<int>(identity.privateKeyPEM.size())));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr);
    if (key == nullptr) FailOpenSSLStep("scripted server", "PEM_read_bio_PrivateKey");
    // The certificate is already loaded, so this call also fails when the key does not belong to
    // it.
    used = SSL_CTX_use_PrivateKey(context.get(), key);
    EVP_PKEY_free(key);
    CheckOpenSSLStep(used, "scripted server", "SSL_CTX_use_PrivateKey");
    return context;
}

}  // namespace

// Shared by the server thread and the callers. The replies, transport, context, listener and port
// are set before the thread starts and only read afterwards; the lock guards the lists and the
// connection count.
struct ScriptedHttpServer::State {
    std::vector<ScriptedReply> replies;
    ScriptedTransport transport;
    std::unique_ptr<SSL_CTX, SSLContextDeleter> context;
    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> stop{false};
    mutable std::mutex lock;
    std::vector<std::string> heads;
    std::vector<std::string> trailers;
    // This list and serverNames gain one entry for each completed TLS handshake, so equal indexes
    // belong to the same connection.
    std::vector<std::string> clientNames;
    std::vector<std::string> serverNames;
    int connections = 0;
    // Runs on past the end of the replies; the lookup in Serve limits it to the last one.
    std::size_t nextReply = 0;
    std::thread thread;

    // One accepted connection with its TLS object when there is one.
    struct Connection {
        int socket;
        std::unique_ptr<SSL, SSLDeleter> ssl;
    };

    // Waits up to `limit` for the socket to become readable, watching the stop flag.
    bool WaitReadable(int socket, std::chrono::milliseconds limit) const {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!stop.load()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            pollfd entry{socket, POLLIN, 0};
            // A hang-up or an error also counts as readable; the read that follows then reports
            // the end. The 20 ms slice bounds how late a stop is noticed.
            if (poll(&entry, 1, 20) > 0) return true;
        }
        return false;
    }

    // Bytes read, 0 at the end of the stream or on failure or stop.
    std::size_t Read(Connection& connection, char* buffer, std::size_t size,
                     std::chrono::milliseconds limit) const {
        // Decrypted bytes may wait inside the TLS object while the socket itself is silent: a
        // 5000-byte record read into 4096 bytes leaves 904. Polling then would stall until the
        // limit.
        if (!(connection.ssl && SSL_pending(connection.ssl.get()) > 0) &&
            !WaitReadable(connection.socket, limit))
            return 0;
        if (connection.ssl) {
            int count = SSL_read(connection.ssl.get(), buffer, static_cast<int>(size));
            // OpenSSL keeps errors in a queue for the thread; leftovers could be mistaken for the
            // failure of a later call.
            if (count <= 0) ERR_clear_error();
            return count > 0 ? static_cast<std::size_t>(count) : 0;
        }
        ssize_t count = recv(connection.socket, buffer, size, 0);
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    }

    // A failed write is not reported; the next Read sees that the client is gone. The early return
    // keeps a zero length from SSL_write, which does not define it.
    void Write(Connection& connection, const std::string& bytes) const {
        if (bytes.empty()) return;
        if (connection.ssl) {
            if (SSL_write(connection.ssl.get(), bytes.data(), static_cast<int>(bytes.size())) <= 0)
                ERR_clear_error();
            return;
        }
        // send may take only part of the bytes, so the loop goes on from where it stopped.
        // SSL_write by default returns success only when it has written them all.
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t count =
                send(connection.socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) return;
            sent += static_cast<std::size_t>(count);
        }
    }

    // Bytes read past a head stay in pending. After KeepOpen they count as the start of the next
    // head, so a request body is not told apart from a following request; after the other endings
    // they go to the trailers.
    void Serve(Connection& connection) {
        std::string pending;
        char buffer[4096];
        while (!stop.load()) {
            std::size_t headEnd;
            // Searches all of pending, so a separator split between two reads is still found.
            while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
                std::size_t count =
                    Read(connection, buffer, sizeof buffer, std::chrono::milliseconds(10000));
                // The size is tested before the append, so pending can pass the maximum by one
                // buffer before the connection is given up.
                if (count == 0 || pending.size() > kMaximumHead) {
                    Record(trailers, pending);
                    return;
                }
                pending.append(buffer, count);
            }
            ScriptedReply reply;
            {
                std::lock_guard<std::mutex> guard(lock);
                heads.push_back(pending.substr(0, headEnd + 4));
                // With two replies the third request has nextReply 2, and min(2, 1) picks index 1,
                // the last reply again.
                reply = replies[std::min(nextReply, replies.size() - 1)];
                nextReply += 1;
            }
            pending.erase(0, headEnd + 4);
            Write(connection, reply.bytes);
            if (reply.end == ReplyEnd::KeepOpen) continue;
            if (reply.end == ReplyEnd::Close) {
                // The TLS closing alert must go out before the write side is shut. Only that side
                // is closed, so what the client still sends can be read.
                if (connection.ssl) SSL_shutdown(connection.ssl.get());
                shutdown(connection.socket, SHUT_WR);
            }
            auto limit = reply.end == ReplyEnd::Close ? std::chrono::milliseconds(kDrainTime)
                                                      : std::chrono::milliseconds(60000);
            std::size_t count;
            // Reading until the client closes also prevents a reset: closing a socket with unread
            // input can discard a reply still on its way.
            while ((count = Read(connection, buffer, sizeof buffer, limit)) > 0)
                pending.append(buffer, count);
            Record(trailers, pending);
            return;
        }
    }

    static std::string ClientName(SSL* ssl) {
        X509* certificate = SSL_get0_peer_certificate(ssl);
        if (certificate == nullptr) return "";
        // Stays empty when the certificate has no common name; a name over 255 characters is cut.
        // The certificate pointer is borrowed and must not be freed.
        char name[256] = {};
        X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name,
                                  sizeof name);
        return name;
    }

    // Takes the lock itself and must not be called with it held, since std::mutex is not
    // recursive.
    void Record(std::vector<std::string>& list, const std::string& bytes) {
        std::lock_guard<std::mutex> guard(lock);
        list.push_back(bytes);
    }

    void HandleConnection(int socket) {
        Connection connection{socket, nullptr};
        if (transport == ScriptedTransport::AbortedHandshake) {
            char hello[4096];
            // Waits for the client's first bytes so that the close falls inside the handshake and
            // not before it.
            if (WaitReadable(socket, std::chrono::milliseconds(5000)))
                static_cast<void>(recv(socket, hello, sizeof hello, 0));
            return;
        }
        if (transport == ScriptedTransport::TLS) {
            connection.ssl.reset(SSL_new(context.get()));
            SSL_set_fd(connection.ssl.get(), socket);
            // A failed handshake ends this connection only; it has been counted but adds no names,
            // head or trailer.
            if (SSL_accept(connection.ssl.get()) != 1) {
                ERR_clear_error();
                return;
            }
            Record(clientNames, ClientName(connection.ssl.get()));
            // Null when the client named no server; an empty entry keeps this list in step with
            // clientNames.
            const char* sni = SSL_get_servername(connection.ssl.get(), TLSEXT_NAMETYPE_host_name);
            Record(serverNames, sni == nullptr ? "" : sni);
        }
        Serve(connection);
    }

    void Run() {
        // OpenSSL writes without MSG_NOSIGNAL: a client that hangs up must not end the
        // test binary. A SIGPIPE raised by this thread stays pending on it, harmlessly.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!stop.load()) {
            pollfd entry{listener, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0) continue;
            int socket = accept(listener, nullptr, nullptr);
            if (socket < 0) continue;
            // Polling covers only the first byte. SSL_accept and SSL_read may then block for the
            // rest of a record, and a write may block on a client that does not read; five seconds
            // bound each such socket call.
            timeval timeout{5, 0};
            setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            {
                std::lock_guard<std::mutex> guard(lock);
                connections += 1;
            }
            HandleConnection(socket);
            // The TLS object is already freed here, as it ends with HandleConnection; SSL_set_fd
            // does not make it the owner of the socket.
            close(socket);
        }
    }
};

ScriptedHttpServer::ScriptedHttpServer(std::vector<ScriptedReply> replies,
                                       ScriptedTransport transport, const TlsIdentity& identity,
                                       ClientCertificateRequest clientCertificates)
    : state_(std::make_unique<State>()) {
    // Without a reply, replies.size() - 1 in Serve would wrap round and index past the end.
    if (replies.empty()) throw std::invalid_argument("a scripted server needs a reply");
    state_->replies = std::move(replies);
    state_->transport = transport;
    // Done before the socket is opened, so a rejected identity leaves no descriptor behind.
    if (transport == ScriptedTransport::TLS) state_->context = MakeServerContext(identity);
    // The callback accepts whatever certificate the client presents, so a test can read its name
    // without setting up trust. SSL_VERIFY_PEER alone only asks: a client without a certificate
    // still connects.
    if (state_->context && clientCertificates == ClientCertificateRequest::Ask)
        SSL_CTX_set_verify(state_->context.get(), SSL_VERIFY_PEER,
                           [](int, X509_STORE_CTX*) { return 1; });
    state_->listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system choose one; getsockname then writes the chosen
    // port into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (state_->listener < 0 ||
        bind(state_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(state_->listener, 16) != 0 ||
        getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        if (state_->listener >= 0) close(state_->listener);
        throw std::runtime_error("scripted server: cannot listen on 127.0.0.1");
    }
    state_->port = ntohs(address.sin_port);
    // Comes last because the thread reads the state at once. It holds a plain pointer, which stays
    // valid because the destructor joins before the state is freed.
    state_->thread = std::thread([state = state_.get()] { state->Run(); });
}

// The listener is closed after the join; closed earlier, its number could be reused while the
// thread still polls it.
ScriptedHttpServer::~ScriptedHttpServer() {
    state_->stop.store(true);
    state_->thread.join();
    close(state_->listener);
}

// Needs no lock, as the port does not change once the thread runs.
std::uint16_t ScriptedHttpServer::Port() const { return state_->port; }

// The guard lives until the returned copy is made, so the server thread cannot change the list
// meanwhile; the other list accessors work alike.
std::vector<std::string> ScriptedHttpServer::Heads() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->heads;
}

std::vector<std::string> ScriptedHttpServer::Trailers() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->trailers;
}

std::vector<std::string> ScriptedHttpServer::ClientCertificateNames() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->clientNames;
}

std::vector<std::string> ScriptedHttpServer::ServerNames() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->serverNames;
}

// Includes connections whose handshake failed or was aborted, so it can exceed the number of names
// or trailers.
int ScriptedHttpServer::Connections() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->connections;
}

}  // namespace testing_support
