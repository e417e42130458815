#include "crypto/filelists/many_version.h"

#include <algorithm>

namespace {

const CharacterClass& VersionBlankSet() {
    static const CharacterClass set = CharacterClass().Add({' ', '\t', '\n', '\r'});
    return set;
}

const CharacterClass& EveryByteSet() {
    static const CharacterClass set = CharacterClass().AddRange(0, 255);
    return set;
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

ManyVersion::ManyVersion(ManyVersion&& other) noexcept
    : spilled_(std::move(other.spilled_)), inline_(other.inline_), count_(other.count_) {
    other.count_ = 0;
}

ManyVersion& ManyVersion::operator=(ManyVersion&& other) noexcept {
    if (this != &other) {
        spilled_ = std::move(other.spilled_);
        inline_ = other.inline_;
        count_ = other.count_;
        other.count_ = 0;
    }
    return *this;
}

void ManyVersion::Assign(const std::uint32_t* first, std::size_t count) {
    while (count > 0 && first[count - 1] == 0) --count;
    if (count <= kInlineComponents) {
        std::copy(first, first + count, inline_.begin());
        spilled_.reset();
    } else {
        auto spilled = std::make_unique_for_overwrite<std::uint32_t[]>(count);
        std::copy(first, first + count, spilled.get());
        spilled_ = std::move(spilled);
    }
    count_ = static_cast<std::uint32_t>(count);
}

bool operator==(const ManyVersion& a, const ManyVersion& b) {
    return a.count_ == b.count_ && std::equal(a.Data(), a.Data() + a.count_, b.Data());
}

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

ManyVersionMaker::ManyVersionMaker() : lexer_(*this) {}

DataReceiver& ManyVersionMaker::SetTarget(ManyVersion& target) {
    target_ = &target;
    count_ = 0;
    return lexer_;
}

void ManyVersionMaker::Store(std::uint32_t value) {
    if (count_ < written_.size()) written_[count_++] = value;
}

void ManyVersionMaker::AcceptNumeral(std::uint32_t, std::uint32_t, std::uint64_t value) {
    Store(static_cast<std::uint32_t>(value));
}

void ManyVersionMaker::AcceptNumeralOverflow(std::uint32_t, std::uint32_t) { Store(UINT32_MAX); }

void ManyVersionMaker::AcceptEnd(std::uint32_t) {
    if (target_ != nullptr) *target_ = ManyVersion(written_.data(), written_.data() + count_);
}
