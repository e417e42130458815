#include "crypto/digests/parallel_receiver_feed.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <string>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/chunked_feed.h"
#include "testing/generated_bytes.h"
#include "testing/pipeline_doubles.h"

namespace {

using testing_support::kChunkSizes;
using testing_support::RecordingReceiver;

// Small blocks, so that a short stream crosses many block edges.
constexpr std::size_t kBlock = 16;

// The helper's Receive events: whole blocks, then the partial rest.
std::string BlockEvents(std::size_t size) {
    std::string events;
    const auto receive = [&events](std::size_t bytes) {
        events += 'R';
        events += std::to_string(bytes);
        events += ' ';
    };
    for (; size >= kBlock; size -= kBlock) receive(kBlock);
    if (size > 0) receive(size);
    return events;
}

// The calls of a stream: the n-th Receive is n, Finish is kFinish.
constexpr int kFinish = 1000;

// Feeds the bytes in chunks and finishes. Returns the call that threw BIOWriteFailed, or
// 0 when nothing threw.
int Feed(ParallelReceiverFeed& feed, std::string_view bytes, std::size_t chunk) {
    int call = 0;
    try {
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t count = std::min(chunk, bytes.size() - at);
            ++call;
            feed.Receive(bytes.data() + at, bytes.data() + at + count);
            at += count;
        }
        call = kFinish;
        feed.Finish();
    } catch (const BIOWriteFailed& error) {
        // OpenSSL's reason, queued on the helper thread, travels with the exception.
        const std::string text = error.what();
        EXPECT_NE(text.find("update error"), std::string::npos) << text;
        return call;
    }
    return 0;
}

// Fails, as a digest would, once it has had more than `limit` bytes.
class FailingReceiver : public DataReceiver {
public:
    explicit FailingReceiver(std::size_t limit) : limit_(limit) {}
    void Start() override {}
    void Receive(const char* begin, const char* end) override {
        received_ += static_cast<std::size_t>(end - begin);
        if (received_ > limit_) {
            ERR_raise(ERR_LIB_EVP, EVP_R_UPDATE_ERROR);
            throw BIOWriteFailed();
        }
    }
    void Finish() override {}

private:
    std::size_t limit_;
    std::size_t received_ = 0;
};

TEST(ParallelReceiverFeed, BothGroupsGetTheWholeStream) {
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 100u}) {
        const std::string bytes = testing_support::GeneratedBytes(0, size);
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(std::to_string(size) + " bytes in chunks of " + std::to_string(chunk));
            RecordingReceiver caller;
            RecordingReceiver firstHelper;
            RecordingReceiver secondHelper;
            ParallelReceiverFeed feed({&caller}, {&firstHelper, &secondHelper}, kBlock);
            EXPECT_EQ(Feed(feed, bytes, chunk), 0);
            EXPECT_EQ(caller.bytes, bytes);
            EXPECT_EQ(firstHelper.bytes, bytes);
            EXPECT_EQ(secondHelper.bytes, bytes);
            EXPECT_EQ(firstHelper.events, BlockEvents(size));
        }
    }
}

TEST(ParallelReceiverFeed, HelperFailureReachesTheCaller) {
    InitializeCrypto(CryptoMode::Normal);  // makes OpenSSL's errors transportable
    struct Case {
        const char* name;
        std::size_t failAfter;
        std::size_t size;
        std::size_t chunk;
        // The failure is thrown by the first hand-over that sees it: no sooner than the
        // call that handed the failing block over, no later than the one that finds the
        // ring full, or Finish.
        int earliest;
        int latest;
    };
    const Case cases[] = {
        // Blocks go over in Receive 3, 5, 7 and 10; the fourth waits for a free block.
        {"first block fails", 0, 200, 7, 3, 10},
        {"last full block fails", 80, 96, 16, 6, kFinish},
        {"partial last block fails", 96, 100, 7, kFinish, kFinish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReceiver caller;
        FailingReceiver helper(c.failAfter);
        ParallelReceiverFeed feed({&caller}, {&helper}, kBlock);
        const int thrownBy = Feed(feed, testing_support::GeneratedBytes(0, c.size), c.chunk);
        EXPECT_GE(thrownBy, c.earliest);
        EXPECT_LE(thrownBy, c.latest);
    }
}

TEST(ParallelReceiverFeed, AbandonedFeedJoinsItsHelperAfterTheBlockInHand) {
    RecordingReceiver helper;
    const std::string bytes = testing_support::GeneratedBytes(0, 40);
    {
        ParallelReceiverFeed feed({}, {&helper}, kBlock);
        feed.Receive(bytes.data(), bytes.data() + bytes.size());
    }
    // Both full blocks went over and were digested; the partial third stays behind.
    EXPECT_EQ(helper.bytes, bytes.substr(0, 2 * kBlock));
}

}  // namespace
