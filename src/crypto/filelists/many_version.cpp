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

ManyVersion::ManyVersion(const std::uint32_t* first, const std::uint32_t* last)
    : components_(first, first + std::min<std::size_t>(last - first, kComponents)) {
    Trim();
}

void ManyVersion::Trim() {
    while (!components_.empty() && components_.back() == 0) components_.pop_back();
}

bool ManyVersion::Covers(const ManyVersion& other) const {
    for (std::size_t i = 0; i < other.components_.size(); ++i) {
        if ((*this)[i] < other.components_[i]) return false;
    }
    return true;
}

bool ManyVersion::IsNotAbove(const ManyVersion& other) const {
    const std::size_t count = std::max(components_.size(), other.components_.size());
    for (std::size_t i = 0; i < count; ++i) {
        if ((*this)[i] != other[i]) return (*this)[i] < other[i];
    }
    return true;
}

ManyVersion ManyVersion::Maximum(const ManyVersion& a, const ManyVersion& b) {
    ManyVersion result = a.components_.size() >= b.components_.size() ? a : b;
    for (std::size_t i = 0; i < result.components_.size(); ++i) {
        result.components_[i] = std::max(a[i], b[i]);
    }
    return result;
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
