#pragma once
// MastheadPartLocator: the MessageReceiver of each part of a masthead's multipart/related
// body. It records where the bodies of the masthead's parts lie, as offsets from the
// first byte of the masthead: the image (image/x-bmp), the text (the last text/plain part
// whose Content-ID is neither "Operator-List" nor "Encryption-Certificate"), the operator
// list and the encryption certificate, Content-IDs compared ignoring ASCII case. The
// parts of a nested multipart/signed part are located too. Parts of other types leave no
// trace. Finish throws RequiredValueWouldOverflow for a part 4 GiB or more in. The
// positions are not owned. One thread at a time.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "crypto/masthead/nested_signed_body.h"
#include "data/mime/content_type.h"
#include "data/mime/message_receiver.h"
#include "data/readers/buffer_filler.h"

enum class MastheadPart { Image = 0, Text = 1, OperatorList = 2, EncryptionCertificate = 3 };

// (start, end) per part, in MastheadPart order; (0, 0) for a part that is not there.
using MastheadPartPositions = std::array<std::uint32_t, 8>;

// The part's body within the masthead's bytes (empty when absent).
[[nodiscard]] std::string_view PartBytes(std::string_view masthead,
                                         const MastheadPartPositions& positions, MastheadPart part);

class MastheadPartLocator : public MessageReceiver {
public:
    // A Content-ID is kept up to this many bytes.
    static constexpr std::size_t kContentIdCapacity = 256;

    MastheadPartLocator() = default;
    MastheadPartLocator(const MastheadPartLocator&) = delete;
    MastheadPartLocator& operator=(const MastheadPartLocator&) = delete;

    // Sets every offset to 0; the parts read from now on fill them.
    void Reset(MastheadPartPositions& positions);

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;

private:
    void Record(MastheadPart part, StreamOffset end);

    MastheadPartPositions* positions_ = nullptr;
    ContentTypeReceiver contentType_;
    StructuredFieldMaker contentTypeFields_{contentType_};
    std::array<char, kContentIdCapacity> contentIdStorage_{};
    FillableBuffer contentId_{contentIdStorage_.data(), contentIdStorage_.data(),
                              contentIdStorage_.data() + kContentIdCapacity};
    BufferFiller contentIdFiller_;
    std::optional<StreamOffset> bodyStart_;
    NestedSignedBody nested_;
};
