#pragma once
// Test support: an action document read back into a tree of header fields and bodies,
// once through Ferrio's MIME splitter (message maker, content type, multipart splitter)
// in several chunk sizes and once by a plain reading of its CR LF lines, and the check
// that the two agree. Every document the action and analysis writers produce in these
// tests goes through WriteDocument, which makes that check.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/mime/content_type.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "data/mime/message_writer.h"
#include "data/mime/structured_field.h"
#include "data/multipart/multipart_splitter.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/text/ascii_case.h"
#include "testing/chunked_feed.h"
#include "testing/mime_recorders.h"

namespace propagation_testing {

inline constexpr std::string_view kActionPartType = "application/x-corvane-itclient-action";

// Header names in lower case, values unfolded; a leaf's body as its lines joined by
// CR LF; a multipart's parts, or the one message inside an action part.
struct DocumentTree {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::vector<DocumentTree> parts;

    friend bool operator==(const DocumentTree&, const DocumentTree&) = default;
};

inline void PrintTo(const DocumentTree& tree, std::ostream* out) {
    for (const auto& [name, value] : tree.headers) *out << name << ": " << value << "\n";
    *out << "\n" << tree.body << "\n";
    for (const DocumentTree& part : tree.parts) {
        *out << "{{\n";
        PrintTo(part, out);
        *out << "}}\n";
    }
}

inline const std::string* FindHeader(const DocumentTree& tree, std::string_view name) {
    for (const auto& [field, value] : tree.headers) {
        if (EqualIgnoringCase(field, name)) return &value;
    }
    return nullptr;
}

// How a body holds further messages: as multipart parts, as one message, or not at all.
struct BodyShape {
    enum class Kind { Leaf, Multipart, Message } kind = Kind::Leaf;
    std::string boundary;
};

inline BodyShape ShapeBySplitter(const DocumentTree& tree) {
    const std::string* type = FindHeader(tree, "content-type");
    if (type == nullptr) return {};
    ContentTypeReceiver contentType;
    contentType.Reset(ContentTypeCodes::kTextPlain);
    StructuredFieldMaker maker(contentType);
    ReceiveAllData(maker, *type);
    if (contentType.GetCode() == ContentTypeCodes::kMultipartDigest ||
        contentType.GetCode() == ContentTypeCodes::kMultipartRelated) {
        return {BodyShape::Kind::Multipart, std::string(contentType.GetBoundary())};
    }
    if (EqualIgnoringCase(*type, kActionPartType)) return {BodyShape::Kind::Message, {}};
    return {};
}

// Collects one message's events into a tree node.
class TreeRecorder : public MessageReceiver {
public:
    explicit TreeRecorder(DocumentTree& tree) : value_(tree), body_(tree) {}
    void Start(StreamOffset) override {}
    DataReceiver& StartHeader(StreamOffset, std::string_view name) override {
        value_.tree.headers.emplace_back(std::string(name), std::string());
        return value_;
    }
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset) override { return body_; }
    void Finish(StreamOffset) override {}

private:
    struct Value : DataReceiver {
        explicit Value(DocumentTree& t) : tree(t) {}
        using DataReceiver::Receive;
        void Start() override {}
        void Receive(const char* begin, const char* end) override {
            tree.headers.back().second.append(begin, end);
        }
        void Finish() override {}
        DocumentTree& tree;
    };
    struct Body : LineReceiver {
        explicit Body(DocumentTree& t) : tree(t) {}
        using LineReceiver::ReceiveText;
        void Start(StreamOffset) override {}
        void ReceiveText(const char* begin, const char* end) override {
            tree.body.append(begin, end);
        }
        void ReceiveLineBreak(StreamOffset, StreamOffset) override { tree.body += "\r\n"; }
        void Finish(StreamOffset) override {}
        DocumentTree& tree;
    };

    Value value_;
    Body body_;
};

// Each part of a multipart body as its bytes.
class PartTexts : public testing_support::LineBytes {
public:
    void Finish(StreamOffset) override { parts.push_back(bytes); }
    std::vector<std::string> parts;
};

inline DocumentTree ReadBySplitter(std::string_view bytes, std::size_t chunkSize);

inline void ReadNestedBySplitter(DocumentTree& tree) {
    const BodyShape shape = ShapeBySplitter(tree);
    if (shape.kind == BodyShape::Kind::Message) {
        tree.parts.push_back(ReadBySplitter(tree.body, testing_support::kWholeInput));
        tree.body.clear();
    } else if (shape.kind == BodyShape::Kind::Multipart) {
        PartTexts texts;
        MultipartSplitter splitter(texts, shape.boundary);
        LineMaker lines(splitter);
        ReceiveAllData(lines, tree.body);
        for (const std::string& part : texts.parts) {
            tree.parts.push_back(ReadBySplitter(part, testing_support::kWholeInput));
        }
        tree.body.clear();
    }
}

inline DocumentTree ReadBySplitter(std::string_view bytes, std::size_t chunkSize) {
    DocumentTree tree;
    TreeRecorder recorder(tree);
    MessageMaker message(recorder);
    LineMaker lines(message);
    testing_support::FeedInChunks(lines, bytes, chunkSize);
    ReadNestedBySplitter(tree);
    return tree;
}

inline std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
        const std::size_t next = bytes.find("\r\n", at);
        lines.emplace_back(bytes.substr(at, next - at));
        if (next == std::string_view::npos) return lines;
        at = next + 2;
    }
}

inline std::string JoinLines(const std::vector<std::string>& lines, std::size_t first,
                             std::size_t last) {
    std::string text;
    for (std::size_t i = first; i < last; ++i) {
        if (i != first) text += "\r\n";
        text += lines[i];
    }
    return text;
}

inline DocumentTree ReadByHand(std::string_view bytes) {
    const std::vector<std::string> lines = SplitLines(bytes);
    DocumentTree tree;
    std::size_t at = 0;
    for (; at < lines.size() && !lines[at].empty(); ++at) {
        const std::string& line = lines[at];
        if (line[0] == '\t' || line[0] == ' ') {
            tree.headers.back().second += " " + line.substr(line.find_first_not_of(" \t"));
            continue;
        }
        const std::size_t colon = line.find(':');
        const std::size_t value = line.find_first_not_of(" \t", colon + 1);
        tree.headers.emplace_back(LowerCaseCopy(line.substr(0, colon)),
                                  value == std::string::npos ? "" : line.substr(value));
    }
    const std::size_t bodyStart = at + 1;
    const std::string* type = FindHeader(tree, "content-type");
    const std::size_t marker = type ? type->find("boundary=\"") : std::string::npos;
    if (type != nullptr && EqualIgnoringCase(*type, kActionPartType)) {
        tree.parts.push_back(ReadByHand(JoinLines(lines, bodyStart, lines.size())));
    } else if (marker != std::string::npos) {
        const std::size_t begin = marker + 10;
        const std::string dashes = "--" + type->substr(begin, type->find('"', begin) - begin);
        std::size_t partStart = 0;
        for (std::size_t i = bodyStart; i < lines.size(); ++i) {
            if (lines[i] != dashes && lines[i] != dashes + "--") continue;
            if (partStart != 0) tree.parts.push_back(ReadByHand(JoinLines(lines, partStart, i)));
            if (lines[i] != dashes) break;
            partStart = i + 1;
        }
    } else {
        tree.body = JoinLines(lines, bodyStart, lines.size());
    }
    return tree;
}

// The document's bytes, CR LF between lines, after the check that Ferrio's splitter reads
// them, in every chunk size, into the tree that a plain reading of the lines gives.
inline std::string WriteDocument(const std::function<void(MessageReceiver&)>& write) {
    testing_support::LineBytes bytes;
    MessageWriter writer;
    writer.SetOutput(bytes);
    write(writer);
    const DocumentTree byHand = ReadByHand(bytes.bytes);
    EXPECT_FALSE(byHand.headers.empty());
    for (std::size_t chunk : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(ReadBySplitter(bytes.bytes, chunk), byHand);
    }
    return bytes.bytes;
}

}  // namespace propagation_testing
