#pragma once
// IntrusiveList: a doubly linked list of nodes embedded in the listed objects. Cursors
// registered with the list stay valid while nodes are added or removed during a walk:
// removing the node under a cursor moves the cursor to its former neighbours, and a
// node pushed at an end that a cursor was about to run off is picked up unless the
// cursor was stopped. The list owns nothing and takes no lock; its owner locks.

#include <cstddef>

class IntrusiveList;

class IntrusiveListNode {
public:
    IntrusiveListNode() = default;
    IntrusiveListNode(const IntrusiveListNode&) = delete;
    IntrusiveListNode& operator=(const IntrusiveListNode&) = delete;
    // A node that ends while linked leaves its list first.
    ~IntrusiveListNode();

    IntrusiveList* Owner() const noexcept { return owner_; }
    IntrusiveListNode* Next() const noexcept { return next_; }
    IntrusiveListNode* Previous() const noexcept { return previous_; }

private:
    friend class IntrusiveList;
    friend class IntrusiveListCursor;
    IntrusiveListNode* next_ = nullptr;
    IntrusiveListNode* previous_ = nullptr;
    IntrusiveList* owner_ = nullptr;
};

// A walk over a list, registered with it for its whole life.
class IntrusiveListCursor {
public:
    explicit IntrusiveListCursor(IntrusiveList& list);
    IntrusiveListCursor(const IntrusiveListCursor&) = delete;
    IntrusiveListCursor& operator=(const IntrusiveListCursor&) = delete;
    ~IntrusiveListCursor();

    // Positions before the first node (for Next) and after the last (for Previous).
    void StartAtEnds();
    // Steps to the next (previous) node and returns it; null past the end.
    IntrusiveListNode* Next();
    IntrusiveListNode* Previous();
    IntrusiveListNode* Current() const noexcept { return current_; }
    // A stopped cursor no longer picks up nodes pushed at the ends.
    void Stop() noexcept { stopped_ = true; }

private:
    friend class IntrusiveList;
    void MoveTo(IntrusiveListNode* node);

    IntrusiveList& list_;
    IntrusiveListNode* current_ = nullptr;
    IntrusiveListNode* nextForward_ = nullptr;
    IntrusiveListNode* nextBackward_ = nullptr;
    IntrusiveListCursor* nextCursor_ = nullptr;
    bool stopped_ = false;
};

class IntrusiveList {
public:
    IntrusiveList() = default;
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;
    // Unlinks every node still listed.
    ~IntrusiveList();

    void PushBack(IntrusiveListNode& node);
    void PushFront(IntrusiveListNode& node);
    // Unlinks the node and returns the node that followed it.
    IntrusiveListNode* Remove(IntrusiveListNode& node);
    std::size_t Count() const noexcept;
    IntrusiveListNode* First() const noexcept { return first_; }
    IntrusiveListNode* Last() const noexcept { return last_; }

private:
    friend class IntrusiveListCursor;
    void Register(IntrusiveListCursor& cursor) noexcept;
    void Unregister(IntrusiveListCursor& cursor) noexcept;

    IntrusiveListCursor* firstCursor_ = nullptr;
    IntrusiveListNode* first_ = nullptr;
    IntrusiveListNode* last_ = nullptr;
};
