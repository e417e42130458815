/*
 * Translates a punctuation byte into the calling language's own symbol number and shifts it into
 * that language's parser, so grammars that number their symbols differently share one switch. An
 * unlisted byte throws before anything is shifted.
 */
#include "foundation/grammar/word_and_number_lexer.h"

void ShiftPunctuation(ReductionParser& parser, const PunctuationSymbols& symbols, char byte) {
    switch (byte) {
        case '+':
            parser.Shift(symbols.plus);
            break;
        case ',':
            parser.Shift(symbols.comma);
            break;
        case '-':
            parser.Shift(symbols.minus);
            break;
        case ':':
            parser.Shift(symbols.colon);
            break;
        default:
            throw ParsingFailure();
    }
}
