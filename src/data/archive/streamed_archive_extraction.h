#pragma once
// Extracting a member archive while it arrives (a download on its way into a file, say)
// on a helper thread, as an attempt that is either whole or leaves nothing. The attempt
// only adds to the target folder (ExtractArchiveAddingOnly, sparing the location the
// stream itself goes to), so that whatever it made can be removed again exactly. It gives
// up, removing what it made, at a stream that starts a second time (a restarted
// download), at a stream that does not finish, and at any failure of the extraction (a
// damaged archive, the byte limit, a file error, a member that would replace something);
// it does not start without a helper thread.
// It raises nothing into the stream: after an attempt that gave up, the caller extracts
// the complete file as before, which reports a damaged archive as it always did. An
// accepted attempt leaves what ExtractArchive of the whole stream would have left.
// Start, Receive, Finish and Complete come from one thread; at most 1 MiB of the stream
// waits for the helper. Destroyed before Complete answered true, the attempt stops its
// helper and removes what it made.

#include <cstdint>

#include "data/archive/handed_over_stream.h"
#include "data/archive/made_entries.h"
#include "data/archive/member_content_check.h"
#include "data/files/write_durability.h"
#include "foundation/files/file_location.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/threads/callable.h"
#include "foundation/threads/thread_start.h"

class StreamedArchiveExtraction : public DataReceiver, private Callable {
public:
    // As ExtractArchive's; spared: where the stream goes, left to its writer. The check,
    // when given, is called on the helper thread until Complete or the destructor
    // returns, and must outlive the attempt.
    StreamedArchiveExtraction(const FileLocation& target, std::uint64_t byteLimit,
                              WriteDurability durability, const FileLocation& spared,
                              MemberContentCheck* check = nullptr);
    ~StreamedArchiveExtraction() override;
    StreamedArchiveExtraction(const StreamedArchiveExtraction&) = delete;
    StreamedArchiveExtraction& operator=(const StreamedArchiveExtraction&) = delete;

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;
    // Waits for the helper. True: the whole archive is extracted and stays. False: the
    // attempt gave up and nothing it made is left.
    [[nodiscard]] bool Complete();

private:
    enum class State { NotStarted, Streaming, Finished, GivenUp, Accepted };

    // The helper thread: extracts the stream, then closes it.
    void Invoke() override;
    // Stops the helper (abandoning the stream when it is not finished) and removes what
    // it made.
    void GiveUp() noexcept;

    const FileLocation target_;
    const std::uint64_t byteLimit_;
    const WriteDurability durability_;
    const FileLocation spared_;
    MemberContentCheck* const check_;
    State state_ = State::NotStarted;
    HandedOverStream stream_;
    // The helper's until it is joined.
    MadeEntries made_;
    bool extracted_ = false;
    ThreadHandle helper_;
};
