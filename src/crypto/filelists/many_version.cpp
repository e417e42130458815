/*
 * Keeps a version as a row of 32-bit numbers, compares such rows, and reads them from text that
 * arrives in pieces. Short text is held in a fixed buffer and read in one pass at Finish if it is
 * plain; other text goes to the lexer, whose accept calls collect the numbers in written_. Both
 * ways end in Assign, which drops trailing zeros and chooses between inline and heap storage.
 */
#include "crypto/filelists/many_version.h"

#include <algorithm>
#include <string_view>

namespace {

const CharacterClass& VersionBlankSet() {
    static const CharacterClass set = CharacterClass().Add({' ', '\t', '\n', '\r'});
    return set;
}

const CharacterClass& EveryByteSet() {
    static const CharacterClass set = CharacterClass().AddRange(0, 255);
    return set;
}

// Reads "n,n,...,n" with one to nine digits a number, which cannot overflow 32 bits;
// false for any other text (blanks, empty numbers, longer numbers, other bytes), whose
// reading the lexer decides. The digits are read as they are met, in one pass.
bool ReadPlainForm(std::string_view text, std::uint32_t* components, std::size_t& count) {
    constexpr std::ptrdiff_t kMostDigits = 9;
    count = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (true) {
        // Checked before the write below, so text with more than kComponents numbers is left to
        // the lexer instead of overrunning components.
        if (count == ManyVersion::kComponents) return false;
        const char* const number = at;
        std::uint32_t value = 0;
        for (; at != end && *at >= '0' && *at <= '9'; ++at) {
            // A tenth digit ends the attempt: 999999999 fits in 32 bits, but 4294967296 would not.
            if (at - number == kMostDigits) return false;
            value = value * 10 + static_cast<std::uint32_t>(*at - '0');
        }
        // Also catches a comma at the end: after "1," the loop comes round with nothing left to
        // read.
        if (at == number) return false;
        components[count++] = value;
        if (at == end) return true;
        if (*at != ',') return false;
        ++at;
    }
}

}  // namespace

ManyVersion::ManyVersion(std::initializer_list<std::uint32_t> components)
    : ManyVersion(components.begin(), components.end()) {}

ManyVersion::ManyVersion(const std::uint32_t* first, const std::uint32_t* last) {
    Assign(first, std::min<std::size_t>(static_cast<std::size_t>(last - first), kComponents));
}

ManyVersion& ManyVersion::operator=(const ManyVersion& other) {
    if (this != &other) Assign(other.Data(), other.count_);
    return *this;
}

// Trailing zeros go first, so 1,2,0 is stored as 1,2 with a count of 2, and equality can compare
// counts.
void ManyVersion::Assign(const std::uint32_t* first, std::size_t count) {
    while (count > 0 && first[count - 1] == 0) --count;
    if (count <= kInlineComponents) {
        std::copy(first, first + count, inline_.begin());
        spilled_.reset();
    } else {
        // The new block is filled before anything is replaced, so a failed allocation leaves the
        // old version whole.
        auto spilled = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        std::copy(first, first + count, spilled.get());
        spilled_ = std::move(spilled);
    }
    count_ = static_cast<std::uint32_t>(count);
}

bool operator==(const ManyVersion& a, const ManyVersion& b) {
    return a.count_ == b.count_ && std::equal(a.Data(), a.Data() + a.count_, b.Data());
}

// Each number is compared by itself, whereas in IsNotAbove the first difference decides: 1,5 is
// not above 2,1, yet 2,1 does not cover 1,5 because 1 is below 5.
bool ManyVersion::Covers(const ManyVersion& other) const {
    for (std::size_t i = 0; i < other.count_; ++i) {
        if ((*this)[i] < other[i]) return false;
    }
    return true;
}

bool ManyVersion::IsNotAbove(const ManyVersion& other) const {
    const std::size_t count = std::max(count_, other.count_);
    for (std::size_t i = 0; i < count; ++i) {
        if ((*this)[i] != other[i]) return (*this)[i] < other[i];
    }
    return true;
}

ManyVersion ManyVersion::Maximum(const ManyVersion& a, const ManyVersion& b) {
    std::array<std::uint32_t, kComponents> components{};
    const std::size_t count = std::max(a.count_, b.count_);
    for (std::size_t i = 0; i < count; ++i) components[i] = std::max(a[i], b[i]);
    return ManyVersion(components.data(), components.data() + count);
}

ManyVersionMaker::VersionLexer::VersionLexer(ManyVersionMaker& maker)
    : Lexer(maker),
      separator_(maker),
      numeral_(maker),
      blanks_(VersionBlankSet()),
      rest_(EveryByteSet(), maker) {}

Lexeme& ManyVersionMaker::VersionLexer::LexemeFor(char firstByte) {
    if (firstByte == ',') return separator_;
    if (firstByte >= '0' && firstByte <= '9') return numeral_;
    if (VersionBlankSet().Contains(firstByte)) return blanks_;
    return rest_;
}

void ManyVersionMaker::PlainFormReader::Start() {
    Reset();
    maker_.lexer_.Start();
}

void ManyVersionMaker::PlainFormReader::Receive(const char* begin, const char* end) {
    const auto size = static_cast<std::size_t>(end - begin);
    if (!handedOver_ && size <= held_.size() - heldSize_) {
        std::copy(begin, end, held_.begin() + static_cast<std::ptrdiff_t>(heldSize_));
        heldSize_ += size;
        return;
    }
    // Held bytes must reach the lexer ahead of this chunk, or the text would be read out of order.
    HandOver();
    maker_.lexer_.Receive(begin, end);
}

void ManyVersionMaker::PlainFormReader::Finish() {
    if (!handedOver_) {
        std::size_t count = 0;
        if (ReadPlainForm(std::string_view(held_.data(), heldSize_), maker_.written_.data(),
                          count)) {
            Reset();
            if (maker_.target_ != nullptr) maker_.target_->Assign(maker_.written_.data(), count);
            return;
        }
    }
    // Text that is not plain goes to the lexer from its first byte. Numbers that ReadPlainForm
    // left in written_ do not count, since AcceptEnd passes on only what Store counted.
    HandOver();
    Reset();
    maker_.lexer_.Finish();
}

void ManyVersionMaker::PlainFormReader::HandOver() {
    if (handedOver_) return;
    handedOver_ = true;
    maker_.lexer_.Receive(held_.data(), held_.data() + heldSize_);
    heldSize_ = 0;
}

ManyVersionMaker::ManyVersionMaker() : lexer_(*this) {}

DataReceiver& ManyVersionMaker::SetTarget(ManyVersion& target) {
    target_ = &target;
    // Start does not set this back, so a text that the lexer reads needs a new SetTarget before
    // it.
    count_ = 0;
    plainFormReader_.Reset();
    return plainFormReader_;
}

void ManyVersionMaker::Store(std::uint32_t value) {
    if (count_ < written_.size()) written_[count_++] = value;
}

void ManyVersionMaker::AcceptNumeral(std::uint32_t, std::uint32_t, std::uint64_t value) {
    Store(static_cast<std::uint32_t>(value));
}

// Stored as 4294967295, a number too large still compares as high; cut to 32 bits it could come
// out small.
void ManyVersionMaker::AcceptNumeralOverflow(std::uint32_t, std::uint32_t) { Store(UINT32_MAX); }

void ManyVersionMaker::AcceptEnd(std::uint32_t) {
    if (target_ != nullptr) target_->Assign(written_.data(), count_);
}
