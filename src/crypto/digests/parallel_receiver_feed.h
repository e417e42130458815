#pragma once
// ParallelReceiverFeed: carries the rest of a stream to two groups of started receivers
// at once. The calling thread's group gets every range as it comes; the same bytes are
// copied into a ring of blocks, and each full block goes to the helper group on one
// helper thread. A block waits in the ring while the helper digests the one before, so
// the helper never waits for the caller to wake; the caller waits only when every block
// is handed over. Hand-overs go through one mutex, so each helper receiver is used by
// one thread at a time.
//
// The receivers are not owned and must outlive the feed; Start and Finish of them are
// the owner's. Finish hands over the last partial block, waits for the helper and
// throws the exception of a failed helper receiver, which a Receive after the failure
// may already throw; the helper thread has ended when Finish returns or throws. The
// destructor lets the helper digest the blocks handed over, then joins it, without
// throwing. The constructor throws WindowsPlatform::ThreadError when the helper cannot
// start. One calling thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/threads/callable.h"
#include "foundation/threads/caught_exception.h"
#include "foundation/threads/thread_start.h"

// Large enough that a hand-over costs little against digesting the block, small enough
// that the ring stays in the shared cache of the two cores.
inline constexpr std::size_t kDigestBlockSize = std::size_t(1) << 20;
// One block digested, one waiting, one being filled.
inline constexpr std::size_t kDigestBlockCount = 3;

class ParallelReceiverFeed : private Callable {
public:
    ParallelReceiverFeed(std::vector<DataReceiver*> callerGroup,
                         std::vector<DataReceiver*> helperGroup,
                         std::size_t blockSize = kDigestBlockSize);
    ~ParallelReceiverFeed() override;
    ParallelReceiverFeed(const ParallelReceiverFeed&) = delete;
    ParallelReceiverFeed& operator=(const ParallelReceiverFeed&) = delete;

    void Receive(const char* begin, const char* end);
    void Finish();

private:
    // The helper thread: digests the handed blocks in order until told to stop.
    void Invoke() override;
    void HandOver();
    // Lets the helper digest the blocks handed over, end and be joined; nothing once
    // joined.
    void StopHelper();

    const std::vector<DataReceiver*> callerGroup_;
    const std::vector<DataReceiver*> helperGroup_;
    const std::size_t blockSize_;
    std::unique_ptr<char[]> blocks_[kDigestBlockCount];
    // The caller's: the block it fills and the bytes in it.
    std::size_t filling_ = 0;
    std::size_t filled_ = 0;

    std::mutex lock_;
    std::condition_variable changed_;
    // Guarded by lock_: the lengths of the blocks handed over, the counts of blocks
    // handed over and digested (block n is blocks_[n % kDigestBlockCount]), the request
    // to end once all are digested, and whether the helper has failed and ended.
    std::size_t lengths_[kDigestBlockCount] = {};
    std::uint64_t handed_ = 0;
    std::uint64_t digested_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    // Written by the helper before it reports failed_, read by the caller after.
    CaughtExceptionSlot helperResult_;
    ThreadHandle helper_;
};
