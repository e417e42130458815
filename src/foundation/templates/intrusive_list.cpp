/*
 * Links and unlinks nodes in place and keeps registered cursors valid while that happens. Each
 * cursor saves the neighbours it will step to next; PushBack, PushFront and Remove walk the chain
 * of cursors and correct those saved pointers. A list must outlive its cursors, since a cursor's
 * destructor unregisters from it.
 */
#include "foundation/templates/intrusive_list.h"

IntrusiveListNode::~IntrusiveListNode() {
    if (owner_ != nullptr) owner_->Remove(*this);
}

IntrusiveListCursor::IntrusiveListCursor(IntrusiveList& list) : list_(list) {
    list_.Register(*this);
    StartAtEnds();
}

IntrusiveListCursor::~IntrusiveListCursor() { list_.Unregister(*this); }

void IntrusiveListCursor::StartAtEnds() {
    current_ = nullptr;
    nextForward_ = list_.first_;
    nextBackward_ = list_.last_;
}

// The neighbours are read at the time of the step, so a walk survives the removal of its current
// node. Stepping past an end clears both, so the opposite direction returns null too until
// StartAtEnds or a push sets a pointer again.
void IntrusiveListCursor::MoveTo(IntrusiveListNode* node) {
    current_ = node;
    if (node != nullptr) {
        nextForward_ = node->next_;
        nextBackward_ = node->previous_;
    } else {
        nextForward_ = nextBackward_ = nullptr;
    }
}

IntrusiveListNode* IntrusiveListCursor::Next() {
    MoveTo(nextForward_);
    return current_;
}

IntrusiveListNode* IntrusiveListCursor::Previous() {
    MoveTo(nextBackward_);
    return current_;
}

// Remove clears owner_, so nodes that outlive the list do not call into it from their destructors.
IntrusiveList::~IntrusiveList() {
    while (first_ != nullptr) Remove(*first_);
}

void IntrusiveList::PushBack(IntrusiveListNode& node) {
    for (IntrusiveListCursor* cursor = firstCursor_; cursor; cursor = cursor->nextCursor_) {
        // A null nextForward_ means the cursor stands on the last node, has run off an end or
        // started on an empty list.
        if (!cursor->stopped_ && cursor->nextForward_ == nullptr) cursor->nextForward_ = &node;
    }
    node.previous_ = last_;
    node.next_ = nullptr;
    if (last_ != nullptr) {
        last_->next_ = &node;
    } else {
        first_ = &node;
    }
    last_ = &node;
    node.owner_ = this;
}

void IntrusiveList::PushFront(IntrusiveListNode& node) {
    for (IntrusiveListCursor* cursor = firstCursor_; cursor; cursor = cursor->nextCursor_) {
        if (!cursor->stopped_ && cursor->nextBackward_ == nullptr) cursor->nextBackward_ = &node;
    }
    node.next_ = first_;
    node.previous_ = nullptr;
    if (first_ != nullptr) {
        first_->previous_ = &node;
    } else {
        last_ = &node;
    }
    first_ = &node;
    node.owner_ = this;
}

// The node must be linked in this list: a null neighbour is taken to mean that it is first or
// last, and first_ or last_ is rewritten accordingly.
IntrusiveListNode* IntrusiveList::Remove(IntrusiveListNode& node) {
    IntrusiveListNode* next = node.next_;
    IntrusiveListNode* previous = node.previous_;
    for (IntrusiveListCursor* cursor = firstCursor_; cursor; cursor = cursor->nextCursor_) {
        if (cursor->current_ == &node) {
            cursor->current_ = nullptr;
            cursor->nextForward_ = next;
            cursor->nextBackward_ = previous;
        }
        if (cursor->nextForward_ == &node) cursor->nextForward_ = next;
        if (cursor->nextBackward_ == &node) cursor->nextBackward_ = previous;
    }
    (previous ? previous->next_ : first_) = next;
    (next ? next->previous_ : last_) = previous;
    node.next_ = node.previous_ = nullptr;
    node.owner_ = nullptr;
    return next;
}

std::size_t IntrusiveList::Count() const noexcept {
    std::size_t count = 0;
    for (IntrusiveListNode* node = first_; node; node = node->next_) ++count;
    return count;
}

void IntrusiveList::Register(IntrusiveListCursor& cursor) noexcept {
    cursor.nextCursor_ = firstCursor_;
    firstCursor_ = &cursor;
}

void IntrusiveList::Unregister(IntrusiveListCursor& cursor) noexcept {
    for (IntrusiveListCursor** link = &firstCursor_; *link; link = &(*link)->nextCursor_) {
        if (*link == &cursor) {
            *link = cursor.nextCursor_;
            return;
        }
    }
}
