#pragma once
// Words looked up in a table of reserved words. A table is a static array of entries
// (NUL-terminated lower-case name, value) sorted by name in byte order and ended by an
// entry whose name is null; ReservedWordTable finds its end once and checks the order.
// The lexeme reports a hit with the entry's value and a miss with the word's bytes.

#include <cstdint>
#include <string>

#include "foundation/grammar/lexemes.h"
#include "foundation/log/requirement.h"

// Three-way comparison of a NUL-terminated name with a (begin, end) text, byte by byte
// as unsigned values; the end of the text counts as a 0 byte, and a name that ends
// while the text goes on is smaller.
int CompareNameWithText(const char* name, const char* begin, const char* end);

template <typename T>
struct ReservedWord {
    const char* name;
    T value;
};

template <typename T>
class ReservedWordTable {
public:
    explicit ReservedWordTable(const ReservedWord<T>* entries) : begin_(entries), end_(entries) {
        while (end_->name != nullptr) {
            const ReservedWord<T>* next = end_ + 1;
            FERRIO_REQUIRE(
                next->name == nullptr ||
                CompareNameWithText(end_->name, next->name,
                                    next->name + std::char_traits<char>::length(next->name)) < 0);
            end_ = next;
        }
    }

    // The entry named by the text, or null.
    const ReservedWord<T>* Find(const char* begin, const char* end) const {
        const ReservedWord<T>* low = begin_;
        const ReservedWord<T>* high = end_;
        while (low < high) {
            const ReservedWord<T>* middle = low + (high - low) / 2;
            int order = CompareNameWithText(middle->name, begin, end);
            if (order == 0) return middle;
            if (order < 0) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return nullptr;
    }

private:
    const ReservedWord<T>* begin_;
    const ReservedWord<T>* end_;
};

template <typename T>
class ReservedWordAcceptor {
public:
    virtual ~ReservedWordAcceptor() = default;
    virtual void AcceptReservedWord(std::uint32_t start, std::uint32_t end, T value) = 0;
    virtual void AcceptUnknownWord(std::uint32_t start, std::uint32_t end, const char* begin,
                                   const char* finish) = 0;
    virtual void AcceptOverlongWord(std::uint32_t start, std::uint32_t end) = 0;
};

template <typename T>
class ReservedWordLexeme : public WordLexeme, private WordLexemeAcceptor {
public:
    ReservedWordLexeme(const CharacterClass& set, char* bufferBegin, char* bufferEnd,
                       DataFilter* filter, const ReservedWordTable<T>& table,
                       ReservedWordAcceptor<T>& acceptor)
        : WordLexeme(set, bufferBegin, bufferEnd, filter, *this),
          table_(table),
          acceptor_(acceptor) {}

private:
    void AcceptWord(std::uint32_t start, std::uint32_t end, const char* begin,
                    const char* finish) override {
        if (const ReservedWord<T>* entry = table_.Find(begin, finish)) {
            acceptor_.AcceptReservedWord(start, end, entry->value);
        } else {
            acceptor_.AcceptUnknownWord(start, end, begin, finish);
        }
    }
    void AcceptOverlongWord(std::uint32_t start, std::uint32_t end) override {
        acceptor_.AcceptOverlongWord(start, end);
    }

    const ReservedWordTable<T>& table_;
    ReservedWordAcceptor<T>& acceptor_;
};
