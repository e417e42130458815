#include "net/curl/http_sender_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/readers/data_readers.h"
#include "net/http/http_header_map.h"
#include "net/requester/perform_http_request.h"
#include "testing/loopback_content_server.h"
#include "testing/pipeline_doubles.h"

namespace {

using testing_support::FindField;
using testing_support::LoopbackContentServer;

class BodyRecorder : public HTTPResponseReceiver {
public:
    void ReceiveStatus(std::int32_t, std::string_view) override {}
    DataReceiver& StartBody() override { return body; }
    testing_support::RecordingReceiver body;
};

// One GET through a sender taken from the pool with options of its own (the user agent
// names the exchange), given back afterwards; the body.
std::string GetThroughPool(HTTPSenderPool& pool, const std::string& url, const std::string& agent) {
    // Destroyed after the sender is given back: a sender must not keep reading it.
    auto options = std::make_unique<HTTPRequestOptions>();
    options->userAgent = agent;
    std::unique_ptr<HTTPRequestSender> sender = pool.Take(*options);
    BodyRecorder response;
    PerformHTTPRequest(*sender, "GET", url, GetEmptyDataReader(), 0, response, *options,
                       HTTPHeaderMap());
    pool.Give(std::move(sender));
    return response.body.bytes;
}

TEST(HTTPSenderPoolTest, ASenderGivenBackServesTheNextTakerOverItsConnection) {
    LoopbackContentServer server;
    server.ServeBytes("/file", "body");
    HTTPSenderPool pool;
    for (const char* agent : {"first", "second", "third"}) {
        EXPECT_EQ(GetThroughPool(pool, server.Url("/file"), agent), "body");
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].connection, requests[0].connection) << i;
    }
    // Each exchange went out with the options of its own taker.
    EXPECT_EQ(FindField(requests[1].headers, "User-Agent"), "second");
    EXPECT_EQ(FindField(requests[2].headers, "User-Agent"), "third");
}

TEST(HTTPSenderPoolTest, TakersOnSeveralThreadsEachGetASenderOfTheirOwn) {
    LoopbackContentServer server;
    server.ServeBytes("/file", "body", {.delay = std::chrono::milliseconds(50)});
    HTTPSenderPool pool;
    constexpr int kThreads = 4;
    constexpr int kRounds = 5;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                EXPECT_EQ(GetThroughPool(pool, server.Url("/file"), "agent"), "body");
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::uint64_t> connections;
    for (const auto& request : server.Requests()) connections.insert(request.connection);
    EXPECT_EQ(server.Requests().size(), std::size_t{kThreads * kRounds});
    // No more connections than exchanges ran at once.
    EXPECT_LE(connections.size(), std::size_t{kThreads});
}

}  // namespace
