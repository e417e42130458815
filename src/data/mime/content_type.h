#pragma once
// ContentTypeReceiver reads a Content-Type value through a StructuredFieldMaker: the
// media type and subtype become a content-type code (type number x 4096 + subtype
// number; text/plain 0, multipart/signed 20491, unknown types 28672), and the boundary,
// type, charset and protocol parameters are kept in fixed buffers (80, 80, 40, 80
// bytes) that cut longer values silently; micalg names become a set of hash NIDs. A token after a
// meaningless special raises InvalidMIMEData; the owner Resets the receiver before reusing it.

#include <cstdint>
#include <iterator>
#include <set>
#include <string_view>

#include "data/codecs/hash_algorithm_names.h"
#include "data/mime/structured_field.h"
#include "data/readers/buffer_filler.h"

using ContentTypeCode = std::uint32_t;

// The bytes written so far into a fixed buffer.
inline std::string_view TextOf(const FillableBuffer& buffer) {
    return std::string_view(buffer.start, static_cast<std::size_t>(buffer.cursor - buffer.start));
}

// The codes that callers compare with.
namespace ContentTypeCodes {
constexpr ContentTypeCode kTextPlain = 0;
constexpr ContentTypeCode kMultipartMixed = 20480;
constexpr ContentTypeCode kMultipartDigest = 20482;
constexpr ContentTypeCode kMultipartRelated = 20489;
constexpr ContentTypeCode kMultipartSigned = 20491;
constexpr ContentTypeCode kMultipartDirectory2 = 20493;
constexpr ContentTypeCode kMessageRFC822 = 24576;
constexpr ContentTypeCode kUnknownType = 28672;
}  // namespace ContentTypeCodes

// The code of a lower-case type and subtype name, as the receiver computes it.
ContentTypeCode ContentTypeCodeOf(std::string_view type, std::string_view subtype);

class ContentTypeReceiver : public StructuredFieldReceiver {
public:
    ContentTypeReceiver();
    ContentTypeReceiver(const ContentTypeReceiver&) = delete;
    ContentTypeReceiver& operator=(const ContentTypeReceiver&) = delete;

    // Forgets the previous field; a value without a type leaves this code.
    void Reset(ContentTypeCode defaultCode);

    ContentTypeCode GetCode() const { return code_; }
    std::uint32_t GetTypeNumber() const { return typeNumber_; }
    std::string_view GetBoundary() const { return TextOf(boundary_); }
    std::string_view GetTypeParameter() const { return TextOf(typeParameter_); }
    std::string_view GetProtocol() const { return TextOf(protocol_); }
    // The NIDs of the hash algorithms that the micalg parameter names.
    const std::set<int>& GetMicalgSet() const { return micalg_; }
    // The charset parameter in lower case, or "iso-8859-1" when the field named none.
    std::string_view GetCharset() const;

    void Start() override;
    void ReceiveSpecial(char special) override;
    DataReceiver& StartAtom() override;
    void Finish() override;

private:
    void EndToken();
    DataReceiver& ParameterValue();

    ContentTypeCode code_ = 0;
    std::uint32_t typeNumber_ = 0;
    char lastSpecial_ = ' ';
    char tokenStorage_[80];
    char boundaryStorage_[80];
    char typeParameterStorage_[80];
    char charsetStorage_[40];
    char protocolStorage_[80];
    FillableBuffer token_{tokenStorage_, tokenStorage_, std::end(tokenStorage_)};
    FillableBuffer boundary_{boundaryStorage_, boundaryStorage_, std::end(boundaryStorage_)};
    FillableBuffer typeParameter_{typeParameterStorage_, typeParameterStorage_,
                                  std::end(typeParameterStorage_)};
    FillableBuffer charset_{charsetStorage_, charsetStorage_, std::end(charsetStorage_)};
    FillableBuffer protocol_{protocolStorage_, protocolStorage_, std::end(protocolStorage_)};
    BufferFiller filler_;
    std::set<int> micalg_;
    HashAlgorithmReceiver micalgNames_{&micalg_};
};
