#include "data/multipart/multipart_splitter.h"

void MultipartSplitter::Init(LineReceiver& partReceiver, std::string_view boundary) {
    parts_.part = &partReceiver;
    // The boundary lines are marked here; the maker turns them into parts.
    maker_.Connect(boundary, parts_);
    Connect(boundary, maker_);
}
