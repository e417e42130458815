#pragma once
// What the loopback content server's sessions share with the server object: the route
// table (changed by tests while sessions look routes up), the journal of requests, the
// connection counter, the count of responses in flight and, for HTTPS, the TLS context. Held by
// shared pointer so that it outlives the last session; every member is safe to use from any thread.

#include <algorithm>
#include <atomic>
#include <boost/asio/ssl/context.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "testing/content_routes.h"
#include "testing/recorded_request.h"
#include "testing/request_journal.h"

namespace testing_support::testing_internal {

class ContentServerState {
public:
    // tls is null for plain HTTP.
    explicit ContentServerState(std::unique_ptr<boost::asio::ssl::context> tls)
        : tls_(std::move(tls)) {}

    void SetRoute(std::string path, Route route) {
        std::lock_guard lock(mutex_);
        routes_.insert_or_assign(std::move(path), std::move(route));
    }
    // A copy of the route for the path of a request target, if one is registered.
    [[nodiscard]] std::optional<Route> FindRoute(std::string_view path) const {
        std::lock_guard lock(mutex_);
        const auto found = routes_.find(path);
        if (found == routes_.end()) return std::nullopt;
        return found->second;
    }

    boost::asio::ssl::context* Tls() const { return tls_.get(); }
    RequestJournal<RecordedRequest>& Journal() { return journal_; }
    std::uint64_t NextConnection() { return ++connections_; }

    // A response is in flight from its request read to its last byte written.
    void ResponseStarted() {
        std::lock_guard lock(mutex_);
        peakInFlight_ = std::max(peakInFlight_, ++inFlight_);
    }
    void ResponseEnded() {
        std::lock_guard lock(mutex_);
        --inFlight_;
    }
    [[nodiscard]] std::size_t PeakResponsesInFlight() const {
        std::lock_guard lock(mutex_);
        return peakInFlight_;
    }

private:
    const std::unique_ptr<boost::asio::ssl::context> tls_;
    mutable std::mutex mutex_;
    std::map<std::string, Route, std::less<>> routes_;
    RequestJournal<RecordedRequest> journal_;
    std::atomic<std::uint64_t> connections_{0};
    std::size_t inFlight_ = 0;
    std::size_t peakInFlight_ = 0;
};

}  // namespace testing_support::testing_internal
