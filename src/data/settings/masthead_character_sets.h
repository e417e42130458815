#pragma once
// The character-set headers of a masthead, read without checking its signature: the
// file is parsed as a MIME message, a multipart/signed body is split with its
// signature part ignored, and the headers of the message and of its signed content
// are taken, a later occurrence replacing an earlier one. A reader serves one stream
// on one thread.

#include <cstddef>
#include <string>

#include "data/mime/content_type.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "data/mime/message_part_maker.h"
#include "data/multipart/message_splitter_factories.h"
#include "data/pipeline/data_appenders.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"

// The masthead holds no MIME header.
class MastheadNotAMessage : public DebuggableException {};

struct MastheadCharacterSets {
    std::string reportCharset;  // "x-cvn-report-charset", empty when absent
    std::string mndCharset;     // "x-cvn-mnd-charset", empty when absent
};

// Takes a masthead's bytes; Finish throws MastheadNotAMessage when they held no header.
class MastheadCharacterSetReader : public DataReceiver, private MessagePartReceiver {
public:
    // A header value is kept up to this many bytes.
    static constexpr std::size_t kValueCapacity = 256;

    MastheadCharacterSetReader();

    using DataReceiver::Receive;
    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

    // Complete after Finish.
    const MastheadCharacterSets& Result() const { return result_; }

private:
    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;
    bool StartContainer(StreamOffset offset, ContentTypeCode code) override;
    void EndContainer(StreamOffset offset, ContentTypeCode code) override;
    MessageSplitterFactory& SplitterFactoryFor(ContentTypeCode code) override;
    ContentTypeCode DefaultPartType(ContentTypeCode parent) override;

    // Each feeds the one declared before it.
    DigestSplitterFactory splitters_;
    MessagePartMaker parts_;
    MessageMaker message_;
    LineMaker lines_;
    StringReceiver value_;
    MastheadCharacterSets result_;
    int depth_ = 0;
    int partsInSignedBody_ = 0;
    bool outerIsSigned_ = false;
    bool collecting_ = false;
    bool headerSeen_ = false;
};

// Throws the file layer's errors when the file cannot be read, and MastheadNotAMessage.
MastheadCharacterSets ReadMastheadCharacterSets(const FileLocation& masthead);
