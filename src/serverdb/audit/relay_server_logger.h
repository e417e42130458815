#pragma once
// Where a relay's HTTP server reports: errors on "critical", debug texts on "debug",
// audit texts as categorised lines on "audit-ssl" (version "1", level INFO, no user,
// source, object, operation or address). A channel that no writer takes costs nothing.
// Stateless; any thread.

#include <string_view>

class HTTPServerLogger {
public:
    virtual ~HTTPServerLogger() = default;
    virtual void LogError(std::string_view text) = 0;
    virtual void LogDebug(std::string_view text) = 0;
    virtual void LogAudit(std::string_view text) = 0;
};

class RelayHTTPServerLogger : public HTTPServerLogger {
public:
    void LogError(std::string_view text) override;
    void LogDebug(std::string_view text) override;
    void LogAudit(std::string_view text) override;
};
