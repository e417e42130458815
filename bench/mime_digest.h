#pragma once
// A synthetic Mendule-style digest (a multipart/digest of many small messages) and the
// receiver that walks it, shared by the digest benchmark and the digest timing tool.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "data/mime/message_part_maker.h"
#include "data/multipart/message_splitter_factories.h"
#include "data/pipeline/data_pipeline.h"

namespace mime_bench {

inline constexpr const char* kBoundary = "digest-boundary-7Hq2";

// About `bytes` bytes of digest: a header, then parts of 300 to 700 bytes.
inline std::string MakeDigest(std::size_t bytes) {
    std::string digest;
    digest.reserve(bytes + 1024);
    digest += "Content-Type: multipart/digest; boundary=\"";
    digest += kBoundary;
    digest += "\"\r\nSubject: synthetic digest\r\n\r\n";
    std::uint32_t seed = 12345;
    for (std::size_t item = 0; digest.size() < bytes; ++item) {
        seed = seed * 1103515245u + 12345u;
        digest += "--";
        digest += kBoundary;
        digest += "\r\nContent-Type: text/plain; charset=utf-8\r\nSubject: item ";
        digest += std::to_string(item);
        digest += "\r\nX-Relevant-When: exists file \"c:\\\\windows\\\\system32\\\\a";
        digest += std::to_string(seed % 1000);
        digest += ".dll\"\r\n\tand version of it >= \"1.2.3\"\r\n\r\n";
        for (std::uint32_t line = 0; line < 4 + seed % 8; ++line) {
            digest += "action line ";
            digest += std::to_string(line);
            digest += ": download http://content.example.com/items/";
            digest += std::to_string(item);
            digest += "/payload.bin\r\n";
        }
    }
    digest += "--";
    digest += kBoundary;
    digest += "--\r\n";
    return digest;
}

// Counts the line breaks of the bodies it is given.
class LineCounter : public LineReceiver {
public:
    using LineReceiver::ReceiveText;
    void Start(StreamOffset) override {}
    void ReceiveText(const char*, const char*) override {}
    void ReceiveLineBreak(StreamOffset, StreamOffset) override { ++lines; }
    void Finish(StreamOffset) override {}
    std::uint64_t lines = 0;
};

// Splits every multipart/digest and counts the leaf messages and their body lines.
class DigestCounter : public MessagePartReceiver {
public:
    std::uint64_t messages = 0;
    LineCounter body;

    void Start(StreamOffset) override {}
    DataReceiver& StartHeader(StreamOffset, std::string_view) override {
        return GetIgnoreDataReceiver();
    }
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset) override { return body; }
    void Finish(StreamOffset) override { ++messages; }
    bool StartContainer(StreamOffset, ContentTypeCode code) override {
        return code == ContentTypeCodes::kMultipartDigest;
    }
    void EndContainer(StreamOffset, ContentTypeCode) override {}
    MessageSplitterFactory& SplitterFactoryFor(ContentTypeCode) override { return digests_; }
    ContentTypeCode DefaultPartType(ContentTypeCode) override {
        return ContentTypeCodes::kTextPlain;
    }

private:
    DigestSplitterFactory digests_;
};

// A digest file's bytes, fed in blocks, go through these links into the counter.
class DigestReader {
public:
    DigestReader() {
        parts_.SetReceiver(counter);
        message_.Connect(parts_);
        lines_.Connect(message_);
    }
    DataReceiver& Input() { return lines_; }
    DigestCounter counter;

private:
    MessagePartMaker parts_;
    MessageMaker message_;
    LineMaker lines_;
};

}  // namespace mime_bench
