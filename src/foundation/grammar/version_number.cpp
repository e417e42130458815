/*
 * Reads, prints and compares dotted version numbers held as up to four parts and a count.
 * Comparisons look only at the parts both sides have, and the four comparing functions rest on two
 * loops. Separately, VersionComparisonMaker gathers a decimal number from a stream and reports its
 * relation to a known number through a result code owned by the caller.
 */
#include "foundation/grammar/version_number.h"

#include <algorithm>
#include <limits>

#include "foundation/base/character_class.h"

namespace {

constexpr std::uint32_t kLargestPart = 65535;

VersionNumber Invalid() {
    VersionNumber version;
    version.count = 4;
    return version;
}

// The cap of four keeps readers inside the array, since count is a public field that can hold
// more.
std::uint32_t CommonCount(const VersionNumber& a, const VersionNumber& b) {
    return std::min({a.count, b.count, 4u});
}

}  // namespace

VersionNumber ParseVersionNumber(std::string_view text, bool& ok) {
    ok = false;
    if (text.empty()) {
        ok = true;
        return Invalid();
    }
    VersionNumber version;
    std::uint32_t part = 0;
    // Runs one step past the text so that the end closes the last part as a separator would: "1."
    // gives 1.0 and "1..2" gives 1.0.2.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool atEnd = i == text.size();
        char byte = atEnd ? '\0' : text[i];
        if (GetAsciiDigitSet().Contains(byte)) {
            part = part * 10 + static_cast<std::uint32_t>(byte - '0');
            // Checked after every digit, so part * 10 + 9 stays at or below 655359 and cannot
            // overflow.
            if (part > kLargestPart) return Invalid();
        } else if (atEnd || byte == '.' || byte == ',') {
            version.parts[version.count++] = part;
            part = 0;
            // A fourth part must end the text; otherwise a fifth would be written past the array.
            if (version.count == 4 && !atEnd) return Invalid();
        } else {
            return Invalid();
        }
    }
    ok = true;
    return version;
}

VersionNumber ParseVersionNumber(std::string_view text) {
    bool ok = false;
    return ParseVersionNumber(text, ok);
}

std::string FormatVersion(const VersionNumber& version) {
    std::string text;
    for (std::uint32_t i = 0; i < std::min(version.count, 4u); ++i) {
        if (i > 0) text += '.';
        text += std::to_string(version.parts[i]);
    }
    return text;
}

bool VersionsEqual(const VersionNumber& a, const VersionNumber& b) {
    std::uint32_t count = CommonCount(a, b);
    // With no common parts the range is empty and the versions count as equal.
    return std::equal(a.parts, a.parts + count, b.parts);
}

bool VersionsDiffer(const VersionNumber& a, const VersionNumber& b) { return !VersionsEqual(a, b); }

bool VersionLessOrEqual(const VersionNumber& a, const VersionNumber& b) {
    std::uint32_t count = CommonCount(a, b);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i];
    }
    // Equality does not carry over: "1.2" equals both "1.2.3" and "1.2.4", yet those two differ.
    return true;
}

bool VersionLessThan(const VersionNumber& a, const VersionNumber& b) {
    return !VersionLessOrEqual(b, a);
}

VersionComparisonMaker& VersionComparisonMaker::Init(std::uint32_t number, std::int32_t* result) {
    number_ = number;
    result_ = result;
    Start();
    return *this;
}

void VersionComparisonMaker::Start() {
    received_ = 0;
    sawDigit_ = false;
    valid_ = true;
}

void VersionComparisonMaker::Receive(const char* begin, const char* end) {
    for (const char* p = begin; p != end && valid_; ++p) {
        char byte = *p;
        if (byte == ' ' || byte == '\t') continue;
        std::uint32_t digit = static_cast<std::uint32_t>(byte - '0');
        // The limit is tested before multiplying: after 429496729 a digit 5 still fits 32 bits,
        // but a 6 does not.
        if (!GetAsciiDigitSet().Contains(byte) ||
            received_ > (std::numeric_limits<std::uint32_t>::max() - digit) / 10) {
            valid_ = false;
            break;
        }
        received_ = received_ * 10 + digit;
        sawDigit_ = true;
    }
}

void VersionComparisonMaker::Finish() {
    if (!sawDigit_ || !valid_ || result_ == nullptr) return;
    // Several numbers can report to one code. Against 7, a 5 sets 1, a following 7 raises it to 2,
    // and a later 9 leaves it there.
    if (received_ == number_) {
        *result_ = 2;
    } else if (*result_ == 0) {
        *result_ = received_ < number_ ? 1 : 3;
    }
}

const CharacterClass& VersionLexerCharacterTable() {
    static const CharacterClass set = CharacterClass().AddRange(0, 255);
    return set;
}
