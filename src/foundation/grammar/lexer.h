#pragma once
// A Lexer cuts a byte stream into lexemes: for the first byte of each token it asks its
// subclass (LexemeFor) which lexeme object reads it, and that lexeme consumes bytes,
// across Receive calls, until a byte it does not take. Offsets count bytes from the
// start of the stream as unsigned 32-bit numbers. A lexer, its lexemes and their
// acceptors serve one parse on one thread; lexemes report tokens, the lexer the end.

#include <cstdint>

#include "foundation/pipeline/byte_pipeline.h"

class Lexeme {
public:
    virtual ~Lexeme() = default;
    virtual void Start(std::uint32_t /*start*/) {}
    // Consumes from input what belongs to this token. Stopping before the end of the
    // input ends the token, which must then have been reported.
    virtual void Receive(std::uint32_t start, std::uint32_t current, ConstByteRange& input) = 0;
    virtual void Finish(std::uint32_t start, std::uint32_t end) = 0;
};

class EndLexemeAcceptor {
public:
    virtual ~EndLexemeAcceptor() = default;
    virtual void Start() {}
    virtual void AcceptEnd(std::uint32_t end) = 0;
};

class Lexer : public DataReceiver {
public:
    // The acceptor must outlive the lexer.
    explicit Lexer(EndLexemeAcceptor& acceptor) : acceptor_(acceptor) {}

    void Start() override;
    using DataReceiver::Receive;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

protected:
    // The lexeme, owned by the concrete lexer, for a token that begins with firstByte.
    // It must consume at least that byte.
    virtual Lexeme& LexemeFor(char firstByte) = 0;

private:
    void StartLexeme(ConstByteRange& input, std::uint32_t offset);

    EndLexemeAcceptor& acceptor_;
    Lexeme* current_ = nullptr;
    std::uint32_t start_ = 0;
    std::uint32_t total_ = 0;
};
