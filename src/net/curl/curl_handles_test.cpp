/*
 * Runs the owners against the real libcurl, without any network transfer. The fixture starts
 * libcurl before each test; repeated starts do nothing. Handles are declared before the
 * attachments that use them, so they are destroyed after them.
 */
#include "net/curl/curl_handles.h"

#include <gtest/gtest.h>

#include "net/curl/curl_error.h"
#include "net/curl/curl_startup.h"

namespace {

class CurlHandlesTest : public ::testing::Test {
protected:
    void SetUp() override { StartCurl(); }
};

TEST_F(CurlHandlesTest, AttachmentAddsAndRemovesTheEasyHandle) {
    curl::EasyHandle easy = curl::CreateEasyHandle();
    curl::MultiHandle multi;
    {
        curl::Attachment attachment(multi.get(), easy.get());
        EXPECT_TRUE(attachment.IsAttached());
        // libcurl refuses a handle that is already added.
        EXPECT_THROW(curl::Attachment(multi.get(), easy.get()), curl::Error);
        // The move empties the source, so just one of the two removes the easy handle.
        curl::Attachment moved = std::move(attachment);
        EXPECT_FALSE(attachment.IsAttached());
        moved.Release();
        EXPECT_FALSE(moved.IsAttached());
    }
    // Removed, so it can be added again.
    curl::Attachment again(multi.get(), easy.get());
    EXPECT_TRUE(again.IsAttached());
}

TEST_F(CurlHandlesTest, HeaderListKeepsEveryLineInOrder) {
    curl::HeaderList list;
    list.Append("A: 1");
    list.Append("Expect:");
    ASSERT_NE(list.get(), nullptr);
    EXPECT_STREQ(list.get()->data, "A: 1");
    ASSERT_NE(list.get()->next, nullptr);
    EXPECT_STREQ(list.get()->next->data, "Expect:");
    list.Clear();
    EXPECT_EQ(list.get(), nullptr);
}

TEST_F(CurlHandlesTest, ReadingAnEmptyMessageQueueThrows) {
    curl::MultiHandle multi;
    // No easy handle was added, so nothing runs and no message is queued.
    EXPECT_EQ(curl::Perform(multi.get()), 0);
    EXPECT_THROW(static_cast<void>(curl::ReadNextMessage(multi.get())),
                 curl::multi_info_read_Failed);
}

}  // namespace
