#pragma once
// Scanning of structured header field values (RFC 822): StructuredFieldMaker reports
// atoms, quoted strings, domain literals, comments and specials of a value, received
// in any pieces, to a StructuredFieldReceiver. The receiver is not owned. A control
// byte (other than TAB) between tokens raises InvalidMIMEData; an unclosed quoted
// string, literal or comment simply ends at Finish.

#include <cstddef>

#include "foundation/base/character_class.h"
#include "foundation/pipeline/byte_pipeline.h"

// A header value broke the MIME grammar.
class InvalidMIMEData : public DebuggableException {};

// Base behaviour: every token is dropped. Quoted strings go where atoms go.
class StructuredFieldReceiver {
public:
    virtual ~StructuredFieldReceiver() = default;
    virtual void Start() {}
    virtual void ReceiveSpecial(char special);
    virtual DataReceiver& StartAtom();
    // Receives the content without the quotes, escapes resolved.
    virtual DataReceiver& StartQuotedString() { return StartAtom(); }
    // Receives the content without the brackets.
    virtual DataReceiver& StartDomainLiteral();
    // Receives the content without the outer parentheses.
    virtual DataReceiver& StartComment();
    virtual void Finish() {}

    // Bytes reported as specials even where they could belong to an atom.
    const CharacterClass& ExtraSpecials() const { return extraSpecials_; }

protected:
    CharacterClass extraSpecials_;
};

class StructuredFieldMaker : public DataReceiver {
public:
    StructuredFieldMaker();
    explicit StructuredFieldMaker(StructuredFieldReceiver& receiver);

    void Connect(StructuredFieldReceiver& receiver) { receiver_ = &receiver; }

    using DataReceiver::Receive;
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    enum class State { Between, Atom, QuotedString, DomainLiteral, Comment };

    const char* ScanBetween(const char* begin);
    const char* ScanAtom(const char* begin, const char* end);
    const char* ScanDelimited(const char* begin, const char* end, char close);
    const char* ScanComment(const char* begin, const char* end);
    void OpenToken(DataReceiver& token, State state);
    void CloseToken();

    StructuredFieldReceiver* receiver_;
    DataReceiver* token_;
    State state_ = State::Between;
    bool escaped_ = false;
    std::size_t depth_ = 0;
};
