/*
 * Pulls two charset headers out of a masthead while its bytes stream through a MIME parser. Bytes
 * enter at the line maker, pass through the message maker and the part maker, and come back to
 * this object as part events. A depth counter and a part counter, updated by those events, decide
 * whether a header belongs to the message or its signed content. Start must come before the bytes,
 * and the result is complete only after Finish.
 */
#include "data/settings/masthead_character_sets.h"

#include <algorithm>

#include "data/files/file_paths.h"
#include "data/files/file_reader.h"
#include "data/pipeline/data_pipeline.h"

MastheadCharacterSetReader::MastheadCharacterSetReader() : message_(parts_), lines_(message_) {
    parts_.SetReceiver(*this);
}

// Resets the state of any previous stream before the parser starts, since starting the parser may
// already lead to part events.
void MastheadCharacterSetReader::Start() {
    result_ = MastheadCharacterSets{};
    depth_ = 0;
    partsInSignedBody_ = 0;
    outerIsSigned_ = false;
    collecting_ = false;
    headerSeen_ = false;
    lines_.Start();
}

void MastheadCharacterSetReader::Receive(const char* begin, const char* end) {
    lines_.Receive(begin, end);
}

void MastheadCharacterSetReader::Finish() {
    lines_.Finish();
    if (!headerSeen_) {
        throw MastheadNotAMessage();
    }
    // Values are cut only here, so Result can hold a longer text until then. A 300-byte value
    // becomes 256 bytes and a 12-byte one stays as it is.
    result_.mndCharset.resize(std::min(result_.mndCharset.size(), kValueCapacity));
    result_.reportCharset.resize(std::min(result_.reportCharset.size(), kValueCapacity));
}

// For a signed masthead the message starts at depth 1, the content at depth 2 as part 1, and the
// signature at depth 2 as part 2, where collecting is off.
void MastheadCharacterSetReader::Start(StreamOffset) {
    ++depth_;
    if (depth_ == 2) {
        ++partsInSignedBody_;
    }
    // The message itself, and the first part of its signed body: the signed content.
    collecting_ = depth_ == 1 || (depth_ == 2 && outerIsSigned_ && partsInSignedBody_ == 1);
}

DataReceiver& MastheadCharacterSetReader::StartHeader(StreamOffset, std::string_view name) {
    if (depth_ == 1) {
        headerSeen_ = true;
    }
    if (collecting_ && name == "x-cvn-mnd-charset") {
        return value_.SetTarget(result_.mndCharset);
    }
    if (collecting_ && name == "x-cvn-report-charset") {
        return value_.SetTarget(result_.reportCharset);
    }
    return GetIgnoreDataReceiver();
}

LineReceiver& MastheadCharacterSetReader::StartBody(StreamOffset) {
    return GetIgnoreLineReceiver();
}

void MastheadCharacterSetReader::Finish(StreamOffset) { --depth_; }

// Only a multipart/signed body of the message itself is opened. A multipart inside the signed
// content is declined, so the headers of its inner parts are not reported.
bool MastheadCharacterSetReader::StartContainer(StreamOffset, ContentTypeCode code) {
    if (depth_ == 1 && code == ContentTypeCodes::kMultipartSigned) {
        outerIsSigned_ = true;
        return true;
    }
    return false;
}

// Balances the Start of a part whose body was opened as a container, as Finish does for the
// others. The depth test relies on each part ending through just one of them.
void MastheadCharacterSetReader::EndContainer(StreamOffset, ContentTypeCode) { --depth_; }

MessageSplitterFactory& MastheadCharacterSetReader::SplitterFactoryFor(ContentTypeCode) {
    return splitters_;
}

ContentTypeCode MastheadCharacterSetReader::DefaultPartType(ContentTypeCode) {
    return ContentTypeCodes::kTextPlain;
}

MastheadCharacterSets ReadMastheadCharacterSets(const FileLocation& masthead) {
    WindowsPlatform::FileReadingPath file;
    file.OpenForReading(masthead, WindowsPlatform::FileShare::ReadWrite);
    FileReader reader(file, 0);
    MastheadCharacterSetReader sets;
    PumpReaderToReceiver(reader, sets);
    return sets.Result();
}
