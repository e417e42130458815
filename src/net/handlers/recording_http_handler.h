#pragma once
// RecordingHttpHandler: an in-memory HttpHandler for tests of transports. It keeps the
// response head, the body bytes, the progress texts and a log of the calls in order
// ("status 200", "length 5", "head", "done", "start", "body 5", "finish"), and throws
// StopRequest from CheckInterrupt once RequestStop was called (from any thread) or once
// the given number of checks has passed. Everything else is for the job's thread.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "net/handlers/http_handler.h"

class RecordingHttpHandler : public HttpHandler {
public:
    RecordingHttpHandler(std::string_view url, std::string_view userAgent) {
        Reset(url, userAgent);
    }

    void ReceiveHeaders(std::string_view text) override {
        head.assign(text);
        Log("head");
    }
    void SetStatusCode(std::uint32_t code) override {
        HttpHandler::SetStatusCode(code);
        Log("status " + std::to_string(code));
    }
    void SetContentLength(std::uint64_t length) override {
        HttpHandler::SetContentLength(length);
        Log("length " + std::to_string(length));
    }
    void HeadersDone() override {
        HttpHandler::HeadersDone();
        Log("done");
    }
    void StartBody() override { Log("start"); }
    void ReceiveBody(const char* begin, const char* end) override {
        body.append(begin, end);
        receivedRuns += 1;
    }
    void FinishBody() override {
        if (receivedRuns > 0) Log("body " + std::to_string(body.size()));
        Log("finish");
    }
    void ReportStatus(std::string_view text) override { reports.emplace_back(text); }
    void CheckInterrupt() override {
        checks += 1;
        if (stop_.load() || (stopAfterChecks_ != 0 && checks >= stopAfterChecks_))
            throw StopRequest();
    }

    void RequestStop() { stop_.store(true); }
    void StopAfterChecks(std::uint64_t count) { stopAfterChecks_ = count; }
    std::string Events() const { return events_; }

    std::string head;
    std::string body;
    std::vector<std::string> reports;
    std::uint64_t receivedRuns = 0;
    std::uint64_t checks = 0;

private:
    void Log(const std::string& event) {
        if (!events_.empty()) events_ += ", ";
        events_ += event;
    }

    std::string events_;
    std::atomic<bool> stop_{false};
    std::uint64_t stopAfterChecks_ = 0;
};
