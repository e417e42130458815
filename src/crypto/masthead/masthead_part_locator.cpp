/*
 * Follows the part events of a masthead and notes where the body of each known part begins and
 * ends. A part runs through Start, its headers, StartBody and Finish; only in Finish, with type
 * and Content-ID known, is it decided which slots Record writes. Parts inside a multipart/signed
 * part come back through these same methods and reuse the same fields.
 */
#include "crypto/masthead/masthead_part_locator.h"

#include <limits>

#include "crypto/masthead/masthead_errors.h"
#include "foundation/log/requirement.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/text/ascii_case.h"

namespace {

// Widened before 1 is added; in 32 bits the sum would wrap to 0 instead of reaching 4294967296.
constexpr StreamOffset kFirstOffsetBeyond32Bits =
    StreamOffset{std::numeric_limits<std::uint32_t>::max()} + 1;

ContentTypeCode ImageCode() {
    static const ContentTypeCode code = ContentTypeCodeOf("image", "x-bmp");
    return code;
}

// OperatorList is 2, so its start lies at index 4 and its end at 5.
std::size_t StartIndex(MastheadPart part) { return 2 * static_cast<std::size_t>(part); }

}  // namespace

std::string_view PartBytes(std::string_view masthead, const MastheadPartPositions& positions,
                           MastheadPart part) {
    const std::size_t start = positions[StartIndex(part)];
    const std::size_t end = positions[StartIndex(part) + 1];
    // The (0, 0) of an absent part stops here, as does an end past the given bytes, which substr
    // would silently cut short.
    if (end <= start || end > masthead.size()) return {};
    return masthead.substr(start, end - start);
}

void MastheadPartLocator::Reset(MastheadPartPositions& positions) {
    positions.fill(0);
    positions_ = &positions;
}

void MastheadPartLocator::Start(StreamOffset) {
    nested_.Enter();
    // A part without a Content-Type header therefore counts as text/plain.
    contentType_.Reset(ContentTypeCodes::kTextPlain);
    // A Content-ID belongs to its own part only, whatever that part's type.
    contentId_.cursor = contentId_.start;
    bodyStart_.reset();
}

DataReceiver& MastheadPartLocator::StartHeader(StreamOffset, std::string_view name) {
    if (name == "content-type") return contentTypeFields_;
    if (name == "content-id")
        return contentIdFiller_.SetTarget(contentId_, GetCaseLoweringFilter());
    return GetIgnoreDataReceiver();
}

LineReceiver& MastheadPartLocator::StartBody(StreamOffset offset) {
    if (contentType_.GetCode() == ContentTypeCodes::kMultipartSigned) {
        return nested_.Open(*this, contentType_.GetBoundary());
    }
    bodyStart_ = offset;
    return GetIgnoreLineReceiver();
}

void MastheadPartLocator::Finish(StreamOffset offset) {
    if ((bodyStart_ && *bodyStart_ >= kFirstOffsetBeyond32Bits) ||
        offset >= kFirstOffsetBeyond32Bits) {
        throw RequiredValueWouldOverflow();
    }
    const ContentTypeCode code = contentType_.GetCode();
    if (bodyStart_ && code == ContentTypeCodes::kTextPlain) {
        // The filter set in StartHeader has lowered the ID, so the literals must be lower case.
        const std::string_view id = TextOf(contentId_);
        if (id == "operator-list") {
            Record(MastheadPart::OperatorList, offset);
        } else if (id == "encryption-certificate") {
            Record(MastheadPart::EncryptionCertificate, offset);
        } else {
            Record(MastheadPart::Text, offset);
        }
    } else if (bodyStart_ && code == ImageCode()) {
        Record(MastheadPart::Image, offset);
    }
    nested_.Leave();
    // The signed part that enclosed this one, if any, ends next and records nothing.
    bodyStart_.reset();
}

void MastheadPartLocator::Record(MastheadPart part, StreamOffset end) {
    // Finish has checked both offsets against 2^32, so the casts lose nothing, and it calls this
    // only with bodyStart_ set.
    FERRIO_REQUIRE(positions_ != nullptr);
    (*positions_)[StartIndex(part)] = static_cast<std::uint32_t>(*bodyStart_);
    (*positions_)[StartIndex(part) + 1] = static_cast<std::uint32_t>(end);
}
