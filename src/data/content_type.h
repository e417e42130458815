#pragma once
// ContentTypeReceiver reads a Content-Type value through a StructuredFieldMaker: the
// media type and subtype become a content-type code (type number x 4096 + subtype
// number; text/plain 0, multipart/signed 20491, unknown types 28672), and the boundary,
// type, charset and protocol parameters are kept in fixed buffers (80, 80, 40, 80
// bytes) that cut longer values silently. A token after a meaningless special raises
// InvalidMIMEData; the owner Resets the receiver before reusing it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/structured_field.h"

using ContentTypeCode = std::uint32_t;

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
    std::string_view GetBoundary() const { return boundary_.Text(); }
    std::string_view GetTypeParameter() const { return typeParameter_.Text(); }
    std::string_view GetProtocol() const { return protocol_.Text(); }
    // The charset parameter in lower case, or "iso-8859-1" when the field named none.
    std::string_view GetCharset() const;

    void Start() override;
    void ReceiveSpecial(char special) override;
    DataReceiver& StartAtom() override;
    void Finish() override;

private:
    // A fixed-capacity buffer that a token or parameter value is written into.
    class Buffer : public DataReceiver {
    public:
        Buffer(char* storage, std::size_t capacity, bool lowerCase)
            : storage_(storage), capacity_(capacity), lowerCase_(lowerCase) {}
        using DataReceiver::Receive;
        void Start() override { length_ = 0; }
        void Receive(const char* begin, const char* end) override;
        void Finish() override {}
        void Clear() { length_ = 0; }
        std::string_view Text() const { return std::string_view(storage_, length_); }

    private:
        char* storage_;
        std::size_t capacity_;
        bool lowerCase_;
        std::size_t length_ = 0;
    };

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
    Buffer token_{tokenStorage_, sizeof tokenStorage_, true};
    Buffer boundary_{boundaryStorage_, sizeof boundaryStorage_, false};
    Buffer typeParameter_{typeParameterStorage_, sizeof typeParameterStorage_, false};
    Buffer charset_{charsetStorage_, sizeof charsetStorage_, true};
    Buffer protocol_{protocolStorage_, sizeof protocolStorage_, false};
};
