#pragma once
// The byte sets that URL texts are percent-encoded with: every byte outside the set is
// written as "%" and two lower-case hexadecimal digits. No byte of 128 or above belongs
// to any of them. Process-wide constants, built on first use; read from any thread.

#include <bitset>

// Letters, digits and ! $ % & ' ( ) * + , - . : ; = @ _ ~ ("%" keeps existing escapes).
const std::bitset<256>& GetURLPathSegmentCharacterSet();
// The path-segment set without ":", for the first segment of a relative path.
const std::bitset<256>& GetURLRelativeFirstSegmentCharacterSet();
// The unreserved characters of RFC 3986: letters, digits, - . _ ~
const std::bitset<256>& GetURLUnreservedCharacterSet();
// The bytes 0x20 to 0x7E except "%".
const std::bitset<256>& GetPrintableASCIIExceptPercentSet();
