#include "net/restartable/restart_file_writer.h"

#include <algorithm>

#include "net/restartable/block_hashes.h"

RestartFileWriter::RestartFileWriter() { body_.reserve(kRestartWriteBufferSize); }

void RestartFileWriter::Start(WindowsPlatform::FileWritingPath& temporaryFile,
                              WindowsPlatform::FileWritingPath& hashFile,
                              std::uint64_t bodyOffset) {
    body_.clear();
    digests_.clear();
    temporary_.Reset(temporaryFile, bodyOffset);
    hashes_.Reset(hashFile, HashFileOffsetOf(bodyOffset));
    recorder_.Start(bodyOffset, digestSink_);
}

void RestartFileWriter::Write(const char* begin, const char* end) {
    while (begin != end) {
        const auto take =
            std::min(kRestartWriteBufferSize - body_.size(), static_cast<std::size_t>(end - begin));
        body_.insert(body_.end(), begin, begin + take);
        recorder_.Receive(begin, begin + take);
        begin += take;
        if (body_.size() == kRestartWriteBufferSize) Flush();
    }
}

void RestartFileWriter::Flush() {
    // Whatever happens, nothing is written twice, and no digest goes out after a failed
    // body write.
    std::vector<char> body;
    std::string digests;
    body.swap(body_);
    digests.swap(digests_);
    body_.reserve(kRestartWriteBufferSize);
    if (!body.empty()) temporary_.Write(body.data(), body.data() + body.size());
    if (!digests.empty()) hashes_.Write(digests);
}
