#include "net/restartable/restart_file_writer.h"

#include <algorithm>
#include <utility>

// The files may be gone with their owner: what was not flushed is dropped.
RestartFileWriter::~RestartFileWriter() { DropHelpers(); }

void RestartFileWriter::DropHelpers() {
    for (DigestWriter& writer : digestWriters_) writer.dropping = true;
    for (std::unique_ptr<ParallelReceiverFeed>& feed : feeds_) feed.reset();
    for (DigestWriter& writer : digestWriters_) writer.dropping = false;
}

void RestartFileWriter::Start(WindowsPlatform::FileWritingPath& temporaryFile,
                              WindowsPlatform::FileWritingPath& hashFile,
                              std::uint64_t bodyOffset) {
    DropHelpers();
    body_.clear();
    // Taken with the first transfer, not with the writer: every download job holds a
    // handler, and most jobs never use it.
    body_.reserve(kRestartWriteBufferSize);
    temporary_.Reset(temporaryFile, bodyOffset);
    handed_ = 0;
    for (std::size_t helper = 0; helper < kRestartDigestHelpers; ++helper) {
        digestWriters_[helper].Reset(hashFile, bodyOffset + helper * kRestartDigestRunSize);
    }
}

void RestartFileWriter::Write(const char* begin, const char* end) {
    // A whole buffer or more goes out as it is.
    if (body_.empty() && static_cast<std::size_t>(end - begin) >= kRestartWriteBufferSize) {
        WriteOut(begin, end);
        return;
    }
    while (begin != end) {
        const auto take =
            std::min(kRestartWriteBufferSize - body_.size(), static_cast<std::size_t>(end - begin));
        body_.insert(body_.end(), begin, begin + take);
        begin += take;
        if (body_.size() == kRestartWriteBufferSize) WriteBuffered();
    }
}

void RestartFileWriter::WriteBuffered() {
    // Emptied whatever happens, so that nothing is written twice.
    struct Emptying {
        std::vector<char>& body;
        ~Emptying() { body.clear(); }
    } emptying{body_};
    if (!body_.empty()) WriteOut(body_.data(), body_.data() + body_.size());
}

void RestartFileWriter::WriteOut(const char* begin, const char* end) {
    temporary_.Write(begin, end);
    while (begin != end) {
        const std::uint64_t run = handed_ / kRestartDigestRunSize;
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(
            (run + 1) * kRestartDigestRunSize - handed_, static_cast<std::uint64_t>(end - begin)));
        Feed(run % kRestartDigestHelpers).Receive(begin, begin + take);
        begin += take;
        handed_ += take;
    }
}

ParallelReceiverFeed& RestartFileWriter::Feed(std::size_t helper) {
    // A run fills one block of the feed, which hands it over whole.
    if (!feeds_[helper]) {
        feeds_[helper] = std::make_unique<ParallelReceiverFeed>(
            std::vector<DataReceiver*>{}, std::vector<DataReceiver*>{&digestWriters_[helper]},
            kRestartDigestRunSize);
    }
    return *feeds_[helper];
}

void RestartFileWriter::Flush() {
    // Whatever happens, the helpers have ended on return.
    try {
        WriteBuffered();
    } catch (...) {
        // The helpers still digest what was written and handed over.
        for (std::unique_ptr<ParallelReceiverFeed>& feed : feeds_) feed.reset();
        throw;
    }
    auto feeds = std::move(feeds_);
    for (std::unique_ptr<ParallelReceiverFeed>& feed : feeds) {
        if (feed) feed->Finish();
    }
}

void RestartFileWriter::DigestWriter::Reset(WindowsPlatform::FileWritingPath& hashFile,
                                            std::uint64_t firstRun) {
    hashFile_ = &hashFile;
    runOffset_ = firstRun;
    digests_.clear();
}

void RestartFileWriter::DigestWriter::Receive(const char* begin, const char* end) {
    if (dropping) return;
    recorder_.Start(runOffset_, digestSink_);
    recorder_.Receive(begin, end);
    if (!digests_.empty()) {
        FileWriter(*hashFile_, HashFileOffsetOf(runOffset_)).Write(digests_);
        digests_.clear();
    }
    runOffset_ += kRestartDigestHelpers * kRestartDigestRunSize;
}
