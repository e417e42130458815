#pragma once
// A raw HTTP server on 127.0.0.1 at a port the system chooses that answers each request
// head with the next scripted bytes (the last reply repeats), for tests that need exact
// wire answers: malformed heads, chunked bodies, proxy answers to CONNECT, stalls and
// TLS handshakes the server aborts. Connections are served one after another on one
// thread of its own; every method is safe from any thread; the destructor closes the
// connection and joins. Construction throws std::runtime_error when it cannot listen or
// when the TLS identity is not accepted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/loopback_content_server.h"

namespace testing_support {

// What the server does after writing a reply: close the connection (reading what the
// client still sends until it closes), wait for the next request on it, or stay silent
// until the client closes.
enum class ReplyEnd { Close, KeepOpen, Stall };

struct ScriptedReply {
    std::string bytes;
    ReplyEnd end = ReplyEnd::Close;
};

// Plain, TLS with an identity, or TLS whose handshake the server breaks off after the
// client's first message.
enum class ScriptedTransport { Plain, TLS, AbortedHandshake };

class ScriptedHttpServer {
public:
    explicit ScriptedHttpServer(std::vector<ScriptedReply> replies,
                                ScriptedTransport transport = ScriptedTransport::Plain,
                                const TlsIdentity& identity = {});
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::uint16_t Port() const;
    // Every request head received, up to and including its empty line.
    std::vector<std::string> Heads() const;
    // What each closed connection sent after its last head (a back channel, say).
    std::vector<std::string> Trailers() const;
    int Connections() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace testing_support
