#pragma once
// RelevanceCommentStripper passes relevance text on with every block comment ("/*" to
// the next "*/", not nested) replaced by one space; "/*" inside a double-quoted string
// is text, and there is no line comment. The result does not depend on how the input
// is cut into chunks. The downstream is not owned; Start resets the stripper. Finish
// throws UnterminatedRelevanceComment, forwarding nothing more, when the input ends
// inside a comment. One stream at a time, on the caller's thread.

#include <string>
#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/pipeline/byte_pipeline.h"

// The relevance text ended inside a comment.
class UnterminatedRelevanceComment : public DebuggableException {};

class RelevanceCommentStripper : public DataReceiver {
public:
    RelevanceCommentStripper& SetDownstream(DataReceiver& downstream) {
        downstream_ = &downstream;
        return *this;
    }

    using DataReceiver::Receive;
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    enum class State { Text, Slash, Comment, Star, String };

    void ScanText();
    void ScanSlash();
    void ScanComment();
    void ScanStar();
    void ScanString();
    void Forward(const char* begin, const char* end);

    DataReceiver* downstream_ = nullptr;
    State state_ = State::Text;
    bool inComment_ = false;
    const char* position_ = nullptr;
    const char* end_ = nullptr;
    const char* stretch_ = nullptr;  // the first byte not yet forwarded
};

// The text with its comments removed, fed through a stripper as one whole stream.
std::string StripRelevanceCommentsToString(const char* begin, const char* end);
AutoUString<UTF8> StripRelevanceComments(std::string_view text);
