#pragma once
// Dotted version numbers ("2.10.3.7"): up to four parts of at most 65535 each, read,
// written and compared on the parts both sides have (so "1.2" equals "1.2.3"). Parsing
// and comparing throw nothing: an invalid text reads as 0.0.0.0 with the ok flag
// cleared. VersionComparisonMaker compares a streamed decimal number with a known one.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/character_class.h"
#include "foundation/pipeline/byte_pipeline.h"

struct VersionNumber {
    std::uint32_t parts[4] = {0, 0, 0, 0};
    std::uint32_t count = 0;
};

// Parts end at '.', ',' or the end; an empty part is 0. The empty text is 0.0.0.0 (four
// parts) and sets ok; an invalid text gives 0.0.0.0 (four parts) and leaves ok false.
VersionNumber ParseVersionNumber(std::string_view text, bool& ok);
VersionNumber ParseVersionNumber(std::string_view text);

// The parts in decimal joined by "."; no parts give the empty text.
std::string FormatVersion(const VersionNumber& version);

bool VersionsEqual(const VersionNumber& a, const VersionNumber& b);
bool VersionsDiffer(const VersionNumber& a, const VersionNumber& b);
bool VersionLessOrEqual(const VersionNumber& a, const VersionNumber& b);
// Not VersionLessOrEqual(b, a): "1.2" is not less than "1.2.3", nor the other way.
bool VersionLessThan(const VersionNumber& a, const VersionNumber& b);

// Reads a decimal number from the stream (spaces and TABs are skipped; any other byte or
// a value past 32 bits makes it invalid) and, at Finish, compares it with the number
// given to Init. The result code: 0 unset, 1 received smaller, 2 equal, 3 received
// larger. Equal always sets 2; smaller or larger is set only on an unset code; without
// a valid number the code stays as it was. The code's owner keeps it alive.
class VersionComparisonMaker : public DataReceiver {
public:
    VersionComparisonMaker& Init(std::uint32_t number, std::int32_t* result);

    void Start() override;
    using DataReceiver::Receive;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    std::uint32_t number_ = 0;
    std::int32_t* result_ = nullptr;
    std::uint32_t received_ = 0;
    bool sawDigit_ = false;
    bool valid_ = true;
};

// The character set of the version-list lexer's text: every byte value.
const CharacterClass& VersionLexerCharacterTable();
