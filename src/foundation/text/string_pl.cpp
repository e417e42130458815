/*
 * Keeps each string in a single allocation: a Header, then the characters and a NUL, with text_
 * pointing at the characters. Constructors that take bytes go through Allocate, which fills in the
 * header, and Length steps back from text_ to read it. Empty strings point at the static g_empty
 * instead, which is recognised by its address and must never be deleted.
 */
#include "foundation/text/string_pl.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

struct Header {
    std::uint32_t size;
    std::int32_t length;
};

// One zeroed header and NUL, so that the empty string reads length 0 like any other.
struct EmptyBuffer {
    // Size counts the NUL and length does not, hence 1 and 0. The text directly follows the
    // header, so HeaderOf works here as it does on a heap block.
    Header header{1, 0};
    char text[1] = {0};
};
EmptyBuffer g_empty;

constexpr std::size_t kLargestSize = 4294967287u;

Header* HeaderOf(const char* text) {
    return reinterpret_cast<Header*>(const_cast<char*>(text) - sizeof(Header));
}

}  // namespace

char* StringPL::Allocate(std::size_t size) {
    if (size > kLargestSize) throw StringPLOutOfBoundsException();
    // A size of 1 is the NUL alone. The text abc asks for 4 and gets a header with size 4 and
    // length 3.
    if (size <= 1) return g_empty.text;
    char* block = static_cast<char*>(::operator new(size + sizeof(Header)));
    Header* header = reinterpret_cast<Header*>(block);
    header->size = static_cast<std::uint32_t>(size);
    header->length = static_cast<std::int32_t>(size - 1);
    return block + sizeof(Header);
}

StringPL::StringPL() noexcept : text_(g_empty.text) {}

StringPL::StringPL(std::string_view bytes, int) : text_(Allocate(bytes.size() + 1)) {
    if (!bytes.empty()) std::memcpy(text_, bytes.data(), bytes.size());
    text_[bytes.size()] = 0;
}

StringPL::StringPL(const char* text)
    : StringPL(text ? std::string_view(text) : std::string_view(), 0) {}

StringPL::StringPL(const StringPL& other) : StringPL(other.view(), 0) {}

StringPL& StringPL::operator=(const StringPL& other) {
    // Copying first means that a throwing allocation leaves this string unchanged and that
    // self-assignment works; the old text is freed by the destructor of the copy.
    StringPL copy(other);
    std::swap(text_, copy.text_);
    return *this;
}

StringPL::~StringPL() {
    // Steps back over the header to the address that operator new returned.
    if (!UsesSharedEmptyBuffer()) ::operator delete(text_ - sizeof(Header));
}

std::int32_t StringPL::Length() const noexcept { return HeaderOf(text_)->length; }

bool StringPL::UsesSharedEmptyBuffer() const noexcept { return text_ == g_empty.text; }

bool StringPL::operator==(const char* text) const noexcept {
    return std::strcmp(text_, text ? text : "") == 0;
}

StringPL StringPL::Substring(std::int32_t start, std::int32_t count) const {
    std::int32_t length = Length();
    if (start < 0 || start > length || count < 0) throw StringPLOutOfBoundsException();
    // Comparing with length - start avoids the overflow that start + count could cause. For abcb,
    // start 1 and count 100, the count becomes 3.
    if (count > length - start) count = length - start;
    return StringPL(std::string_view(text_ + start, count), 0);
}

std::int32_t StringPL::Find(const char* text, std::int32_t start) const {
    std::string_view pattern = text ? text : "";
    std::int32_t patternLength = static_cast<std::int32_t>(pattern.size());
    // A pattern longer than the text makes the bound negative, so the loop never runs. An empty
    // pattern matches at once at the starting position, up to and including Length.
    for (std::int32_t position = start < 0 ? 0 : start; position <= Length() - patternLength;
         ++position) {
        if (view().substr(position, patternLength) == pattern) return position;
    }
    return -1;
}
