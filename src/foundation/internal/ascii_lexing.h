#pragma once
// The ASCII character sets and the lower-casing filter that the lexers of the time and
// interval languages use. Process-wide constants, built on first use; the filter has
// no state, so one object serves every thread.

#include "foundation/byte_pipeline.h"
#include "foundation/lexemes.h"

namespace ascii_lexing {

const LexemeCharacterSet& Letters();     // A-Z, a-z
const LexemeCharacterSet& Whitespace();  // space, TAB, CR, LF
DataFilter& LowerCasingFilter();

inline bool IsLetter(char byte) { return Letters().test(static_cast<unsigned char>(byte)); }
inline bool IsWhitespace(char byte) { return Whitespace().test(static_cast<unsigned char>(byte)); }
inline bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

}  // namespace ascii_lexing
