#pragma once
// A singly linked list that keeps the order of appending, with a read cursor for
// walking it once from the head. Stored items never move while the list lives.
// Owned by one thread.

#include <cstddef>
#include <memory>
#include <utility>

template <typename T>
class ListPL {
public:
    ListPL() = default;
    ListPL(const ListPL&) = delete;
    ListPL& operator=(const ListPL&) = delete;
    ~ListPL() { Clear(); }

    // Stores a copy of the item at the tail and returns the stored copy.
    T& Append(const T& item) {
        auto node = std::make_unique<Node>(Node{item, nullptr});
        Node* added = node.get();
        if (tail_ == nullptr) {
            head_ = std::move(node);
        } else {
            tail_->next = std::move(node);
        }
        tail_ = added;
        ++count_;
        return added->item;
    }

    void ResetCursor() { cursor_ = head_.get(); }
    // The item at the cursor, then the cursor moves on; null after the last item.
    T* Next() {
        if (cursor_ == nullptr) return nullptr;
        T* item = &cursor_->item;
        cursor_ = cursor_->next.get();
        return item;
    }

    std::size_t Count() const { return count_; }

private:
    struct Node {
        T item;
        std::unique_ptr<Node> next;
    };

    // Unlinks node by node, so that a long list is not freed by deep recursion.
    void Clear() {
        while (head_ != nullptr) head_ = std::move(head_->next);
        tail_ = nullptr;
        cursor_ = nullptr;
        count_ = 0;
    }

    std::size_t count_ = 0;
    std::unique_ptr<Node> head_;
    Node* tail_ = nullptr;
    Node* cursor_ = nullptr;
};
