/*
 * Checks how OpenSSLError builds, caches and carries its text. The tests queue errors with
 * ERR_raise in place of a failing OpenSSL call, construct a member of the family and compare
 * what() and GetMessageText. The last test moves an exception from a worker thread to the main
 * one.
 */
#include "crypto/errors/openssl_error.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evperr.h>

#include <thread>

#include "crypto/errors/openssl_error_family.h"
#include "foundation/threads/caught_exception.h"

namespace {

// Queues an error with a reason OpenSSL has a text for, as a failing call would.
void QueueKnownError() { ERR_raise(ERR_LIB_EVP, EVP_R_BAD_DECRYPT); }

// The queue belongs to the thread and outlives a test, so it is cleared on both sides: a leftover
// reason would appear in the next test's text.
class OpenSSLErrorTest : public ::testing::Test {
protected:
    void SetUp() override { ERR_clear_error(); }
    void TearDown() override { ERR_clear_error(); }
};

TEST_F(OpenSSLErrorTest, EmptyQueueGivesTheTypeNameAndKeepsIt) {
    FlushBIOFailed error;
    EXPECT_STREQ(error.what(), "class FlushBIOFailed");
    // An error queued after the first what() must not change the text, since the bare type name is
    // cached too.
    QueueKnownError();
    EXPECT_STREQ(error.what(), "class FlushBIOFailed");
    EXPECT_EQ(error.GetMessageText(), "class FlushBIOFailed");
}

TEST_F(OpenSSLErrorTest, QueuedReasonsAreJoinedAndTheQueueDrained) {
    QueueKnownError();
    ERR_raise(ERR_LIB_EVP, EVP_R_WRONG_FINAL_BLOCK_LENGTH);
    BIOWriteFailed error;
    EXPECT_STREQ(error.what(), "bad decrypt; wrong final block length (class BIOWriteFailed)");
    EXPECT_EQ(ERR_peek_error(), 0u);
    EXPECT_EQ(error.GetMessageText(),
              "bad decrypt; wrong final block length (class BIOWriteFailed)");
}

TEST_F(OpenSSLErrorTest, CodeWithoutReasonTextUsesTheNullReasonForm) {
    EXPECT_EQ(OpenSSLReasonText(123), "Error reason string is null, code = 123.\n");
    ERR_raise(ERR_LIB_USER, 123);
    // ERR_raise packs library and reason into one code, so the text shows that code and not 123.
    // Peeking leaves it queued for what().
    const unsigned long code = ERR_peek_error();
    NewBIOFailed error;
    EXPECT_EQ(error.what(), "Error reason string is null, code = " + std::to_string(code) +
                                ".\n (class NewBIOFailed)");
}

TEST_F(OpenSSLErrorTest, RefinedClassIsCaughtAsItsBase) {
    try {
        throw DisabledForFIPSReadFailed();
    } catch (const ReadPrivateKeyFailed& error) {
        EXPECT_STREQ(error.what(), "class DisabledForFIPSReadFailed");
    }
}

// The text belongs to the thread that failed: a worker's failure carried to another
// thread still names the worker's reasons.
TEST_F(OpenSSLErrorTest, TransportedFailureKeepsTheFailingThreadsText) {
    MakeOpenSSLErrorsTransportable();
    std::unique_ptr<CaughtException> caught;
    std::thread worker([&] {
        try {
            QueueKnownError();
            // what() is not called on the worker, so the reason can reach the main thread only
            // through the draining copy.
            throw FlushBIOFailed();
        } catch (...) {
            caught = CaptureCurrentException();
        }
    });
    worker.join();
    ASSERT_TRUE(caught);
    try {
        caught->Rethrow();
    } catch (const FlushBIOFailed& error) {
        EXPECT_STREQ(error.what(), "bad decrypt (class FlushBIOFailed)");
        return;
    }
    FAIL() << "not rethrown as FlushBIOFailed";
}

}  // namespace
