#pragma once
// SharedText: UTF-8 text whose heap block is shared by its copies and never written after
// it is shared (copy on write). The holders of one block count themselves in a
// LockedReferenceCount; copies of one SharedText may be made, cleared and destroyed on
// different threads, but each SharedText object belongs to one thread at a time.

#include <mutex>
#include <string_view>

#include "foundation/base/auto_ustring.h"

// A count of holders, read and changed only under its own lock.
class LockedReferenceCount {
public:
    LockedReferenceCount();
    LockedReferenceCount(const LockedReferenceCount& other);
    LockedReferenceCount& operator=(const LockedReferenceCount& other);
    ~LockedReferenceCount();

    bool IsUnique() const;
    // Leaves a shared block for a fresh one of this holder's own and answers false;
    // answers true, keeping the block, when this holder is its only one.
    bool DetachUnlessUnique();

private:
    struct Block {
        int count = 1;
        std::mutex lock;
    };
    static void Release(Block* block);

    Block* block_;
};

class SharedText {
public:
    SharedText() = default;
    explicit SharedText(AutoUString<UTF8> text);
    explicit SharedText(std::string_view text) : SharedText(AutoUString<UTF8>(text)) {}
    SharedText(const SharedText& other);
    SharedText& operator=(const SharedText& other);
    ~SharedText();

    // Forgets the text; the heap block is freed only by its last holder.
    void Clear();
    void Assign(std::string_view text);
    void AssignText(AutoUString<UTF8> text);
    // Builds a new block holding the old text and the range; other holders keep theirs.
    void Append(std::string_view text);

    std::string_view view() const noexcept { return text_.view(); }
    std::size_t Length() const noexcept { return text_.Length(); }
    bool IsUnique() const { return count_.IsUnique(); }

private:
    // Takes the other holder's text into this cleared holder, which has joined its count.
    void ShareText(const SharedText& other);

    LockedReferenceCount count_;
    mutable AutoUString<UTF8> text_;
};
