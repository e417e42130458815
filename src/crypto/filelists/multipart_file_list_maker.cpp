#include "crypto/filelists/multipart_file_list_maker.h"

#include "foundation/pipeline/pipeline_operations.h"

MultipartFileListMaker::MultipartFileListMaker() {
    headerMaker_.SetTarget(capturedHeader_);
    contentTypeFiller_.SetTarget(contentTypeText_);
}

void MultipartFileListMaker::Connect(FileListReceiver& downstream, HeaderCapture capture) {
    downstream_ = &downstream;
    capture_ = capture;
    levels_.Clear();
    list_ = nullptr;
    openMessages_ = 0;
    merger_.Reset();
    capturedHeader_.Reset();
}

void MultipartFileListMaker::Start(StreamOffset) {
    contentTypeText_.Clear();
    contentType_.Reset(ContentTypeCodes::kTextPlain);
    if (capture_ == HeaderCapture::On) headerMaker_.Start();
    ++openMessages_;
}

DataReceiver& MultipartFileListMaker::StartHeader(StreamOffset, std::string_view name) {
    if (name == "content-type") return contentTypeTee_;
    if (capture_ == HeaderCapture::On) return headerMaker_.StartHeader(name);
    return GetIgnoreDataReceiver();
}

LineReceiver& MultipartFileListMaker::StartBody(StreamOffset offset) {
    if (contentType_.GetCode() == ContentTypeCodes::kMultipartMixed) {
        MixedLevel& level = levels_.Push();
        level.parts.Connect(*this);
        level.splitter.Init(level.parts, contentType_.GetBoundary());
        return level.splitter;
    }
    list_ = &listMaker_;
    listMaker_.Connect(merger_);
    listMaker_.Start(offset);
    if (capture_ == HeaderCapture::On) listMaker_.Header() = capturedHeader_;
    // The list maker sees the Content-Type field as the document gave it.
    WriteHeaderFieldAt(listMaker_, offset, "content-type", contentTypeText_.View(), offset);
    return listMaker_.StartBody(offset);
}

void MultipartFileListMaker::Finish(StreamOffset offset) {
    if (list_ != nullptr) {
        list_->Finish(offset);
        list_ = nullptr;
    } else if (!levels_.IsEmpty()) {
        levels_.Pop();
    }
    if (--openMessages_ == 0) merger_.Replay(*downstream_);
}
