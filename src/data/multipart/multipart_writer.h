#pragma once
// MultipartWriter writes a multipart body as lines into its output (not owned): an
// empty line, then per part '--boundary' and the part's lines, then '--boundary--' and
// a line break. Its boundary is random; the owner reads it for the Content-Type field.
// A part line holding CR or LF raises LineContainsLineBreak; a part holding a boundary
// line raises PartContainsPartBoundary after the writer has taken a new random
// boundary, so that the owner can write the whole body again.

#include <cstddef>
#include <string_view>

#include "data/multipart/multipart_boundary.h"
#include "data/multipart/multipart_maker.h"

class PartContainsPartBoundary : public DebuggableException {};
class LineContainsLineBreak : public DebuggableException {};

class MultipartWriter : public MultipartReceiver {
public:
    explicit MultipartWriter(RandomSource source = nullptr);
    MultipartWriter(const MultipartWriter&) = delete;
    MultipartWriter& operator=(const MultipartWriter&) = delete;

    void SetOutput(LineReceiver& output) { output_ = &output; }
    std::string_view GetBoundary() const { return DashLine().substr(2); }

    void Start(StreamOffset offset) override;
    LineReceiver& StartPart(StreamOffset offset) override;
    void EndPart(StreamOffset) override {}
    void Finish(StreamOffset offset) override;

private:
    static constexpr std::size_t kLineCapacity = 80;

    // Passes a part's lines to the output and refuses the writer's boundary in them.
    class PartValidator : public MultipartBoundaryReceiver {
    public:
        explicit PartValidator(MultipartWriter& writer) : writer_(writer) {}
        void ReceiveText(const char* begin, const char* end) override;
        void ReceiveLineBreak(StreamOffset begin, StreamOffset end) override;
        void ReceivePartBoundary(StreamOffset, StreamOffset) override { Refuse(); }
        void ReceiveFinalBoundary(StreamOffset, StreamOffset) override { Refuse(); }

    private:
        [[noreturn]] void Refuse();
        MultipartWriter& writer_;
    };

    void NewBoundary();
    std::string_view DashLine() const { return std::string_view(line_, lineLength_); }

    RandomSource source_;
    LineReceiver* output_;
    char line_[kLineCapacity];  // '--' and the boundary
    std::size_t lineLength_ = 0;
    PartValidator validator_{*this};
    MultipartBoundaryMaker partChecker_;
};
