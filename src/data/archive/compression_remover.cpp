/*
 * Gathers the stream's first bytes over as many calls as they take, then picks one route for all
 * the rest: straight to the receiver, or through the decompressor placed in front of it.
 */
#include "data/archive/compression_remover.h"

#include <algorithm>
#include <string_view>

#include "data/pipeline/data_pipeline.h"
#include "foundation/log/requirement.h"

void CompressionRemover::Receive(const char* begin, const char* end) {
    if (peeked_ < peek_.size()) {
        // With 10 bytes held, a range of 5 gives 2 to the peek and leaves 3 to pass on.
        auto count = std::min(peek_.size() - peeked_, static_cast<std::size_t>(end - begin));
        std::copy_n(begin, count, peek_.data() + peeked_);
        peeked_ += count;
        begin += count;
        if (peeked_ < peek_.size()) return;
        FERRIO_REQUIRE(downstream_ != nullptr);
        if (std::string_view(peek_.data(), kCompressedFileSignature.size()) ==
            kCompressedFileSignature) {
            // The maker takes the real receiver before downstream_ is pointed at the maker; the
            // peeked header is dropped.
            maker_.SetReceiver(downstream_);
            downstream_ = &maker_;
            downstream_->Start();
        } else {
            downstream_->Start();
            downstream_->Receive(peek_.data(), peek_.data() + peek_.size());
        }
    }
    downstream_->Receive(begin, end);
}

void CompressionRemover::Finish() {
    if (peeked_ < peek_.size()) {
        // Too short to be a compressed file: the bytes are the whole stream.
        FERRIO_REQUIRE(downstream_ != nullptr);
        ReceiveAllData(*downstream_, peek_.data(), peek_.data() + peeked_);
        return;
    }
    downstream_->Finish();
}
