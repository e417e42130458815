/*
 * Copies of non-null values go through the string_view assignment, which finishes the new block
 * before it touches the old one, so a failed allocation leaves the value unchanged. Null is
 * handled apart, because that assignment would turn it into the empty state.
 */
#include "data/readers/copied_byte_range.h"

#include <cstring>

#include "data/readers/byte_range_operations.h"

CopiedByteRange::CopiedByteRange(std::string_view span) { *this = span; }

CopiedByteRange::CopiedByteRange(const CopiedByteRange& other) {
    if (!other.IsNull()) *this = other.view();
}

CopiedByteRange& CopiedByteRange::operator=(const CopiedByteRange& other) {
    if (other.IsNull()) {
        Release();
        begin_ = end_ = nullptr;
        return *this;
    }
    return *this = other.view();
}

CopiedByteRange& CopiedByteRange::operator=(std::string_view span) {
    const char* begin = StaticEmptyText();
    if (!span.empty()) {
        char* block = new char[span.size() + 1];
        std::memcpy(block, span.data(), span.size());
        block[span.size()] = 0;
        begin = block;
    }
    Release();
    begin_ = begin;
    end_ = begin + span.size();
    return *this;
}

CopiedByteRange::~CopiedByteRange() { Release(); }

std::string_view CopiedByteRange::view() const noexcept {
    return begin_ == nullptr ? std::string_view() : std::string_view(begin_, end_ - begin_);
}

void CopiedByteRange::Release() noexcept {
    // The static text did not come from new[] and must not be deleted. The pointers are left as
    // they were, so an assignment sets both afterwards.
    if (begin_ != nullptr && begin_ != StaticEmptyText()) delete[] begin_;
}
