#pragma once
// ParallelReceiverFeed: carries the rest of a stream to two groups of started receivers
// at once. The calling thread's group gets every range as it comes; the same bytes are
// copied into blocks, two in turn, and each full block goes to the helper group on one
// helper thread while the caller fills the other block. Handing a block over waits
// until the helper is done with the previous one, under one mutex, so each helper
// receiver is used by one thread at a time.
//
// The receivers are not owned and must outlive the feed; Start and Finish of them are
// the owner's. Finish hands over the last partial block, waits for the helper and
// throws the exception of a failed helper receiver, which the Receive after the failure
// already throws; the helper thread has ended when Finish returns or throws. The
// destructor stops and joins the helper without throwing. The constructor throws
// WindowsPlatform::ThreadError when the helper cannot start. One calling thread.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/threads/callable.h"
#include "foundation/threads/caught_exception.h"
#include "foundation/threads/thread_start.h"

// Large enough that a hand-over costs little against digesting the block, small enough
// for the caches of the two cores.
inline constexpr std::size_t kDigestBlockSize = std::size_t(1) << 20;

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
    // The helper thread: digests each block handed over until told to stop.
    void Invoke() override;
    void HandOver();
    // Lets the helper digest the block it holds, end and be joined; nothing once joined.
    void StopHelper();

    const std::vector<DataReceiver*> callerGroup_;
    const std::vector<DataReceiver*> helperGroup_;
    const std::size_t blockSize_;
    std::unique_ptr<char[]> blocks_[2];
    int filling_ = 0;         // the block the caller fills
    std::size_t filled_ = 0;  // bytes in it

    std::mutex lock_;
    std::condition_variable changed_;
    // Guarded by lock_: the block the helper is to digest (none while null), and the
    // request to end once no block waits.
    const char* handedBlock_ = nullptr;
    std::size_t handedLength_ = 0;
    bool stopping_ = false;
    // Written by the helper while it holds a block, read by the caller only once the
    // block has been given back (or the helper joined).
    CaughtExceptionSlot helperResult_;
    ThreadHandle helper_;
};
