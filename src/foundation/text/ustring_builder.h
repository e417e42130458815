#pragma once
// UTextReceiver<E>: a consumer to which producers hand text in encoding E piece by piece
// (Start, any number of Receive, Finish). UStringBuilder<E> assembles what it receives
// into an AutoUString<E>; a capacity hint (usually the expected total length) lets it
// allocate once. Neither is thread-safe.

#include <algorithm>
#include <cstddef>
#include <utility>

#include "foundation/base/auto_ustring.h"

template <typename E>
class UTextReceiver {
public:
    using View = typename AutoUString<E>::View;

    virtual ~UTextReceiver() = default;
    virtual void Start(const E& /*encoding*/) {}
    virtual void Receive(View /*text*/) {}
    virtual void Finish() {}
    // The code units the receiver would hold after receiving the text.
    virtual std::size_t CountUnits(View /*text*/) { return 0; }
};

template <typename E>
class UStringBuilder : public UTextReceiver<E> {
public:
    using View = typename AutoUString<E>::View;

    explicit UStringBuilder(std::size_t capacityHint = 0) : capacityHint_(capacityHint) {}

    void Start(const E& encoding) override { text_.ResetForLength(encoding, 0, capacityHint_); }
    void Start() { Start(E{}); }
    void Receive(View text) override { text_.Append(text); }
    std::size_t CountUnits(View text) override { return text_.Length() + text.size(); }

    // Moves the built text out, leaving the builder empty.
    AutoUString<E> TakeText() { return std::move(text_); }

private:
    std::size_t capacityHint_;
    AutoUString<E> text_;
};
