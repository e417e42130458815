/*
 * Connects one part receiver and stores where the body's lines enter.
 */
#include "data/multipart_splitter.h"

void MultipartSplitter::Init(LineReceiver& partReceiver, std::string_view boundary) {
    parts_.part = &partReceiver;
    body_ = &maker_.Connect(boundary, parts_);
}
