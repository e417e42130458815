/*
 * Shares one heap text between copies by pairing the text with a separately allocated,
 * mutex-guarded count of its holders. Copying joins the count first and then takes over the
 * pointers, with both sides marked as not owning the block. Clear leaves the count, and only the
 * holder that finds itself last takes ownership back and frees the text. Changes build a new text
 * first, then Clear, then move the new one in, so shared bytes are never written.
 */
#include "foundation/text/shared_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

LockedReferenceCount::LockedReferenceCount() : block_(new Block) {}

LockedReferenceCount::LockedReferenceCount(const LockedReferenceCount& other)
    : block_(other.block_) {
    std::lock_guard<std::mutex> hold(block_->lock);
    ++block_->count;
}

LockedReferenceCount& LockedReferenceCount::operator=(const LockedReferenceCount& other) {
    // Joining before releasing makes self-assignment work: a sole holder's count goes 1, 2, 1 and
    // never reaches zero.
    Block* joined = other.block_;
    {
        std::lock_guard<std::mutex> hold(joined->lock);
        ++joined->count;
    }
    Release(block_);
    block_ = joined;
    return *this;
}

LockedReferenceCount::~LockedReferenceCount() { Release(block_); }

void LockedReferenceCount::Release(Block* block) {
    bool last;
    {
        std::lock_guard<std::mutex> hold(block->lock);
        last = --block->count == 0;
    }
    // The mutex lives inside the block, so the lock must be released before the block is deleted.
    if (last) delete block;
}

bool LockedReferenceCount::IsUnique() const {
    std::lock_guard<std::mutex> hold(block_->lock);
    return block_->count == 1;
}

// The test and the decrement happen under one lock, so that of two holders clearing at
// once exactly one finds itself the last and frees the text.
bool LockedReferenceCount::DetachUnlessUnique() {
    // Allocated before the count changes: if this throws, the holder is still counted in its old
    // block.
    Block* fresh = new Block;
    {
        std::lock_guard<std::mutex> hold(block_->lock);
        if (block_->count == 1) {
            delete fresh;
            return true;
        }
        --block_->count;
    }
    block_ = fresh;
    return false;
}

SharedText::SharedText(AutoUString<UTF8> text) : text_(std::move(text)) {}

SharedText::SharedText(const SharedText& other) : count_(other.count_) { ShareText(other); }

SharedText& SharedText::operator=(const SharedText& other) {
    if (this != &other) {
        Clear();
        count_ = other.count_;
        ShareText(other);
    }
    return *this;
}

SharedText::~SharedText() { Clear(); }

// A heap text is shared: both holders mark it not owned, so neither frees it alone.
void SharedText::ShareText(const SharedText& other) {
    // Inline bytes live inside the object and have to be copied. The count has been joined all the
    // same, so IsUnique answers false here too.
    if (other.text_.IsInline()) {
        text_.Assign(other.text_.view());
        return;
    }
    other.text_.notOwned_ = true;
    text_.Reset();
    text_.begin_ = other.text_.begin_;
    text_.end_ = other.text_.end_;
    text_.capacity_ = other.text_.capacity_;
    text_.notOwned_ = true;
}

void SharedText::Clear() {
    // The last holder resets the mark that sharing set, so that Reset frees the block; for other
    // holders the mark stays and the block survives.
    if (count_.DetachUnlessUnique()) text_.notOwned_ = false;
    text_.Reset();
}

void SharedText::Assign(std::string_view text) {
    // Copied before Clear, because the range may point into this object's own block.
    AutoUString<UTF8> copy(text);
    Clear();
    text_ = std::move(copy);
}

void SharedText::AssignText(AutoUString<UTF8> text) {
    Clear();
    text_ = std::move(text);
}

void SharedText::Append(std::string_view text) {
    if (text.empty()) return;
    std::size_t length = text_.Length();
    AutoUString<UTF8> grown;
    // Asks for twice the old length or the exact need, whichever is greater: 100 bytes plus 1
    // gives 200, 100 plus 150 gives 250.
    grown.ResetForLength(length + text.size(), std::max(length + text.size(), 2 * length));
    std::memcpy(grown.begin(), text_.begin(), length);
    std::memcpy(grown.begin() + length, text.data(), text.size());
    // Both sources are read by now; clearing earlier could free the old text, or an appended range
    // that lies inside it.
    Clear();
    text_ = std::move(grown);
}
