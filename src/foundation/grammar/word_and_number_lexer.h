#pragma once
// The token shape that the time and interval languages share: reserved words, numbers,
// white space and single punctuation characters. A lexer serves one parse on one
// thread; the word table and the number set are process-wide constants that outlive it.

#include <cstddef>

#include "foundation/base/character_class.h"
#include "foundation/grammar/grammar_parser.h"
#include "foundation/grammar/lexemes.h"
#include "foundation/grammar/lexer.h"
#include "foundation/grammar/reserved_word_lexeme.h"
#include "foundation/text/ascii_case.h"

// Letters are reserved words (lower-cased; a word that fills the WordBufferSize-byte
// buffer is overlong), white space separates, a byte of the number set starts a number
// and any other byte is one character. The acceptor takes every kind of token.
template <typename Word, typename NumberLexeme, std::size_t WordBufferSize>
class WordAndNumberLexer : public Lexer {
public:
    template <typename Acceptor>
    WordAndNumberLexer(Acceptor& acceptor, const ReservedWordTable<Word>& words,
                       const CharacterClass& numberStart)
        : Lexer(acceptor),
          numberStart_(numberStart),
          word_(GetAsciiLetterSet(), wordBuffer_, wordBuffer_ + WordBufferSize,
                &GetCaseLoweringFilter(), words, acceptor),
          number_(acceptor),
          whitespace_(GetAsciiWhitespaceSet()),
          character_(acceptor) {}

protected:
    Lexeme& LexemeFor(char firstByte) override {
        if (GetAsciiWhitespaceSet().Contains(firstByte)) return whitespace_;
        if (GetAsciiLetterSet().Contains(firstByte)) return word_;
        if (numberStart_.Contains(firstByte)) return number_;
        return character_;
    }

private:
    const CharacterClass& numberStart_;
    char wordBuffer_[WordBufferSize];
    ReservedWordLexeme<Word> word_;
    NumberLexeme number_;
    IgnoredTextLexeme whitespace_;
    CharacterLexeme character_;
};

// A language's symbols for the punctuation characters "+", ",", "-" and ":".
struct PunctuationSymbols {
    int plus;
    int comma;
    int minus;
    int colon;
};

// Shifts the character's symbol; any other byte throws ParsingFailure.
void ShiftPunctuation(ReductionParser& parser, const PunctuationSymbols& symbols, char byte);
