#include "data/archive/streamed_archive_extraction.h"

#include "data/archive/archive_extraction.h"

namespace {

// As large as the download's file writes; four let the stream run on while the helper
// writes a member out.
constexpr std::size_t kStreamBlockSize = 256 * 1024;
constexpr std::size_t kStreamBlockCount = 4;

}  // namespace

StreamedArchiveExtraction::StreamedArchiveExtraction(const FileLocation& target,
                                                     std::uint64_t byteLimit,
                                                     WriteDurability durability,
                                                     const FileLocation& spared,
                                                     MemberContentCheck* check)
    : target_(target),
      byteLimit_(byteLimit),
      durability_(durability),
      spared_(spared),
      check_(check),
      stream_(kStreamBlockSize, kStreamBlockCount) {}

StreamedArchiveExtraction::~StreamedArchiveExtraction() {
    if (state_ != State::Accepted) GiveUp();
}

void StreamedArchiveExtraction::Start() {
    if (state_ != State::NotStarted) {
        // A restarted stream may differ from what the helper extracted so far.
        GiveUp();
        return;
    }
    // Without a helper the file is extracted once it is complete.
    state_ = State::GivenUp;
    try {
        helper_ = BeginThread(*this);
        state_ = State::Streaming;
    } catch (...) {
    }
}

void StreamedArchiveExtraction::Receive(const char* begin, const char* end) {
    if (state_ == State::Streaming) stream_.Write(begin, end);
}

void StreamedArchiveExtraction::Finish() {
    if (state_ != State::Streaming) return;
    stream_.EndStream();
    state_ = State::Finished;
}

bool StreamedArchiveExtraction::Complete() {
    if (state_ != State::Finished) {
        GiveUp();
        return false;
    }
    JoinThread(helper_);
    if (!extracted_) {
        GiveUp();
        return false;
    }
    state_ = State::Accepted;
    return true;
}

void StreamedArchiveExtraction::Invoke() {
    try {
        ExtractArchiveAddingOnly(stream_, target_, byteLimit_, durability_, spared_, made_, check_);
        extracted_ = true;
    } catch (...) {
        // The owner removes what was made; the file's own extraction tells what failed.
    }
    stream_.Close();
}

void StreamedArchiveExtraction::GiveUp() noexcept {
    if (state_ == State::Streaming) stream_.Abandon();
    try {
        JoinThread(helper_);
    } catch (...) {
        // A helper that cannot be waited for may still be writing: what it made stays
        // for the folder's deletion.
        state_ = State::GivenUp;
        return;
    }
    made_.RemoveAll();
    state_ = State::GivenUp;
}
