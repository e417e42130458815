/*
 * Orders a reserved name against a word, both for the word table's check of its own order and for
 * its binary search.
 */
#include "foundation/grammar/reserved_word_lexeme.h"

int CompareNameWithText(const char* name, const char* begin, const char* end) {
    for (std::size_t i = 0;; ++i) {
        unsigned char n = static_cast<unsigned char>(name[i]);
        bool textGoesOn = begin + i < end;
        if (n == 0) return textGoesOn ? -1 : 0;
        unsigned char t = textGoesOn ? static_cast<unsigned char>(begin[i]) : 0;
        if (n != t) return n < t ? -1 : 1;
    }
}
