#pragma once
// CompressedUTF8String: a reference-counted UTF-8 text for texts kept in memory for a
// long time. A text built from bytes is replaced at once by its zlib form when that is
// smaller, and inflated again on every read. Copies share one buffer; copies may be
// read and dropped on any threads. Reads of one buffer are kept apart by a process-wide
// per-buffer lock (CompressionLock); a text is compressed before any other thread can
// see its buffer, and never again.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

// The stored zlib form did not inflate to the stored size.
class CompressedUTF8StringDecompressionFailure : public DebuggableException {};

class CompressedUTF8String {
public:
    // The empty text.
    CompressedUTF8String();
    // Copies the text and compresses it when that makes it smaller; zlib failures pass.
    explicit CompressedUTF8String(std::string_view text);
    CompressedUTF8String(const CompressedUTF8String& other);
    CompressedUTF8String& operator=(const CompressedUTF8String& other);
    ~CompressedUTF8String();

    std::string GetText() const;
    // The bytes stored plus 4, to account for the memory the text holds.
    std::uint32_t GetStoredSize() const;
    bool IsEmpty() const;

    struct Buffer;

private:
    Buffer* buffer_;
};
