/*
 * Splits the stream into tokens by passing each piece to the lexeme still open and then starting a
 * new lexeme wherever the last one stopped.
 */
#include "foundation/grammar/lexer.h"

#include "foundation/log/requirement.h"

void Lexer::Start() {
    current_ = nullptr;
    total_ = 0;
    acceptor_.Start();
}

void Lexer::StartLexeme(ConstByteRange& input, std::uint32_t offset) {
    const char* first = input.current;
    current_ = &LexemeFor(*first);
    start_ = offset;
    current_->Start(start_);
    current_->Receive(start_, start_, input);
    // A lexeme that takes nothing would make the lexer loop for ever.
    FERRIO_REQUIRE(input.current != first);
}

void Lexer::Receive(const char* begin, const char* end) {
    if (begin == end) return;
    ConstByteRange input(begin, end);
    auto offsetOf = [&](const char* p) { return total_ + static_cast<std::uint32_t>(p - begin); };
    if (current_ == nullptr) {
        StartLexeme(input, total_);
    } else {
        // The open token may have ended exactly at the previous edge; its lexeme then takes
        // nothing, and the loop below starts the next token at this piece's first byte.
        current_->Receive(start_, total_, input);
    }
    while (!input.IsEmpty()) StartLexeme(input, offsetOf(input.current));
    // Added last because offsetOf counts from the total before this piece.
    total_ += static_cast<std::uint32_t>(end - begin);
}

void Lexer::Finish() {
    if (current_ != nullptr) {
        Lexeme* last = current_;
        current_ = nullptr;
        last->Finish(start_, total_);
    }
    acceptor_.AcceptEnd(total_);
}
