#pragma once
// AutoUString<E>: a text in encoding E that keeps up to 64 code units inside the object
// and moves to one heap block beyond that. Copies own their text; moves hand the heap
// block over. Not thread-safe: a buffer belongs to one thread at a time. Throws
// std::out_of_range ("SetEnd out of range") and the allocator's std::bad_alloc.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

// Encoding tags. Each names the encoding of a buffer; a tag may carry a value (a named
// encoding carries its name), which the buffer copies with its text. A buffer whose
// tag carries a value is built from that value and its units, never from units alone.
struct UTF8 {};
struct UTF16 {};
struct USAscii {};
struct Latin1 {};

// The code unit of an encoding: 8 bits unless the encoding says otherwise.
template <typename E>
struct TextEncodingTraits {
    using CodeUnit = char;
};
template <>
struct TextEncodingTraits<UTF16> {
    using CodeUnit = char16_t;
};

class SharedText;

template <typename E>
class AutoUString {
public:
    using Unit = typename TextEncodingTraits<E>::CodeUnit;
    using View = std::basic_string_view<Unit>;
    static constexpr std::size_t kInlineCapacity = 64;

    AutoUString() noexcept : begin_(inline_), end_(inline_) {}
    explicit AutoUString(View text) requires std::is_empty_v<E> : AutoUString(E{}, text) {}
    AutoUString(const Unit* begin, const Unit* end) requires std::is_empty_v<E>
        : AutoUString(E{}, View(begin, Span(begin, end))) {}
    AutoUString(E encoding, View text) : AutoUString() {
        encoding_ = std::move(encoding);
        Assign(text);
    }
    AutoUString(const AutoUString& other) : AutoUString(other.encoding_, other.view()) {}
    // The copy is complete before this text changes, so a failed copy leaves it as it was.
    AutoUString& operator=(const AutoUString& other) {
        if (this != &other) *this = AutoUString(other);
        return *this;
    }
    AutoUString(AutoUString&& other) noexcept : AutoUString() { TakeFrom(other); }
    AutoUString& operator=(AutoUString&& other) noexcept {
        if (this != &other) TakeFrom(other);
        return *this;
    }
    ~AutoUString() { Reset(); }

    // Replaces the text with a copy of the range; the range may lie inside this text.
    void Assign(View text) {
        AutoUString copy;
        copy.encoding_ = encoding_;
        copy.ResetForLength(text.size(), 0);
        if (!text.empty()) std::memcpy(copy.begin_, text.data(), text.size() * sizeof(Unit));
        *this = std::move(copy);
    }

    // Prepares storage for `length` units (capacity at least 64, the hint and the length)
    // and sets the length; the caller fills the units.
    void ResetForLength(std::size_t length, std::size_t capacityHint) {
        Reset();
        std::size_t capacity = std::max({kInlineCapacity, capacityHint, length});
        if (capacity > kInlineCapacity) {
            begin_ = new Unit[capacity];
            capacity_ = capacity;
        }
        end_ = begin_ + length;
    }
    void ResetForLength(E encoding, std::size_t length, std::size_t capacityHint) {
        encoding_ = std::move(encoding);
        ResetForLength(length, capacityHint);
    }

    // Frees owned heap storage and returns to the empty inline state.
    void Reset() noexcept {
        if (begin_ != inline_ && !notOwned_) delete[] begin_;
        begin_ = end_ = inline_;
        capacity_ = kInlineCapacity;
        notOwned_ = false;
    }

    // Moves the end within the storage.
    void SetEnd(Unit* position) {
        if (position < begin_ || position > begin_ + capacity_) {
            throw std::out_of_range("SetEnd out of range");
        }
        end_ = position;
    }

    // Appends the range, growing to at least twice the current length when it must grow.
    void Append(View text) {
        if (text.empty()) return;
        std::size_t length = Length();
        std::size_t newLength = length + text.size();
        if (newLength <= capacity_) {
            std::memmove(end_, text.data(), text.size() * sizeof(Unit));
            end_ += text.size();
            return;
        }
        AutoUString grown;
        grown.encoding_ = encoding_;
        grown.ResetForLength(newLength, std::max(2 * length, newLength));
        std::memcpy(grown.begin_, begin_, length * sizeof(Unit));
        std::memcpy(grown.begin_ + length, text.data(), text.size() * sizeof(Unit));
        *this = std::move(grown);
    }

    // The sub-range of `count` units from `offset` (npos: to the end), cut at the end.
    // An empty text or an offset beyond the length gives the null range.
    View Mid(std::size_t offset, std::size_t count = View::npos) const {
        std::size_t length = Length();
        if (length == 0 || offset > length) return View();
        return View(begin_ + offset, std::min(count, length - offset));
    }

    std::size_t Length() const noexcept { return Span(begin_, end_); }
    bool IsEmpty() const noexcept { return Length() == 0; }
    std::size_t Capacity() const noexcept { return capacity_; }
    bool IsInline() const noexcept { return begin_ == inline_; }
    Unit* begin() noexcept { return begin_; }
    Unit* end() noexcept { return end_; }
    const Unit* begin() const noexcept { return begin_; }
    const Unit* end() const noexcept { return end_; }
    View view() const noexcept { return View(begin_, Length()); }
    const E& Encoding() const noexcept { return encoding_; }

private:
    friend class SharedText;

    static std::size_t Span(const Unit* begin, const Unit* end) noexcept {
        return end > begin ? static_cast<std::size_t>(end - begin) : 0;
    }

    // A heap block moves over with its not-owned flag, so that a block belonging to
    // another holder never becomes owned; an inline text is copied.
    void TakeFrom(AutoUString& other) noexcept {
        Reset();
        encoding_ = std::move(other.encoding_);
        if (other.IsInline()) {
            std::size_t length = other.Length();
            std::memcpy(inline_, other.inline_, sizeof(inline_));
            end_ = begin_ + length;
        } else {
            begin_ = other.begin_;
            end_ = other.end_;
            capacity_ = other.capacity_;
            notOwned_ = other.notOwned_;
            other.begin_ = other.end_ = other.inline_;
            other.capacity_ = kInlineCapacity;
            other.notOwned_ = false;
        }
        other.end_ = other.begin_;
    }

    Unit* begin_;
    Unit* end_;
    std::size_t capacity_ = kInlineCapacity;
    bool notOwned_ = false;
    [[no_unique_address]] E encoding_{};
    Unit inline_[kInlineCapacity];

    static_assert(std::is_nothrow_move_assignable_v<E>, "moves of a text never throw");
};

// The always-owning twin of AutoUString: built by copying a range.
template <typename E>
class CopiedUString : public AutoUString<E> {
public:
    using typename AutoUString<E>::View;
    CopiedUString() = default;
    explicit CopiedUString(View text) requires std::is_empty_v<E> : AutoUString<E>(text) {}
    CopiedUString(E encoding, View text) : AutoUString<E>(std::move(encoding), text) {}
};
