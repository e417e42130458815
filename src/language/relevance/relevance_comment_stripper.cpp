/*
 * Walks each chunk with a small state machine and forwards whole stretches of kept bytes rather
 * than single ones. The state and the comment flag live on between chunks, while the three
 * pointers are set anew by each Receive. A '/' that may open a comment and a '*' that may close
 * one cannot be judged alone, so each has a state that waits for the next byte. The whole-text
 * functions run one stream through the same machine.
 */
#include "language/relevance/relevance_comment_stripper.h"

#include "data/pipeline/data_appenders.h"
#include "foundation/log/requirement.h"

namespace {

constexpr std::string_view kSlash = "/";
constexpr std::string_view kCommentReplacement = " ";

}  // namespace

void RelevanceCommentStripper::Start() {
    FERRIO_REQUIRE(downstream_ != nullptr);
    state_ = State::Text;
    inComment_ = false;
    downstream_->Start();
}

void RelevanceCommentStripper::Receive(const char* begin, const char* end) {
    stretch_ = begin;
    position_ = begin;
    end_ = end;
    while (position_ < end_) {
        switch (state_) {
            case State::Text:
                ScanText();
                break;
            case State::Slash:
                ScanSlash();
                break;
            case State::Comment:
                ScanComment();
                break;
            case State::Star:
                ScanStar();
                break;
            case State::String:
                ScanString();
                break;
        }
    }
    // A held '/' is not part of this stretch, since ScanText has moved stretch_ past it. Inside a
    // comment the bytes are dropped.
    if (!inComment_) Forward(stretch_, position_);
}

void RelevanceCommentStripper::Finish() {
    if (inComment_) throw UnterminatedRelevanceComment();
    // No byte is left that could turn the held '/' into a comment, so "a/" comes out whole.
    if (state_ == State::Slash) {
        state_ = State::Text;
        downstream_->Receive(kSlash);
    }
    downstream_->Finish();
}

// A '/' that may open a comment is held back until the byte after it is known, which
// may be the first byte of the next chunk.
void RelevanceCommentStripper::ScanText() {
    const char byte = *position_++;
    if (byte == '"') {
        state_ = State::String;
    } else if (byte == '/' && (position_ == end_ || *position_ == '*')) {
        Forward(stretch_, position_ - 1);
        stretch_ = position_;
        state_ = State::Slash;
    }
}

void RelevanceCommentStripper::ScanSlash() {
    if (*position_ == '*') {
        ++position_;
        inComment_ = true;
        state_ = State::Comment;
    } else {
        // The current byte is not consumed, because ScanText has to judge it: a '"' after the
        // slash opens a string.
        downstream_->Receive(kSlash);
        state_ = State::Text;
    }
}

void RelevanceCommentStripper::ScanComment() {
    const char byte = *position_++;
    if (byte == '*' && (position_ == end_ || *position_ == '/')) state_ = State::Star;
}

void RelevanceCommentStripper::ScanStar() {
    if (*position_ == '/') {
        ++position_;
        downstream_->Receive(kCommentReplacement);
        inComment_ = false;
        stretch_ = position_;
        state_ = State::Text;
    } else {
        state_ = State::Comment;
    }
}

// An unclosed string is no error: the rest of the text is string.
void RelevanceCommentStripper::ScanString() {
    if (*position_++ == '"') state_ = State::Text;
}

void RelevanceCommentStripper::Forward(const char* begin, const char* end) {
    if (begin < end) downstream_->Receive(begin, end);
}

std::string StripRelevanceCommentsToString(const char* begin, const char* end) {
    std::string stripped;
    StringReceiver collector(stripped);
    RelevanceCommentStripper stripper;
    stripper.SetDownstream(collector);
    stripper.Start();
    stripper.Receive(begin, end);
    // An exception from here passes to the caller, so no partly stripped text is returned.
    stripper.Finish();
    return stripped;
}

AutoUString<UTF8> StripRelevanceComments(std::string_view text) {
    const std::string stripped =
        StripRelevanceCommentsToString(text.data(), text.data() + text.size());
    return AutoUString<UTF8>(stripped);
}
