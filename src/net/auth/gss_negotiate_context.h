#pragma once
// SPNEGO through GSS-API, answering as the default principal of the ticket cache for the
// service "HTTP@host". Owns its GSS name and context and releases them on destruction.
// Credentials are never delegated to the peer. One exchange, one thread.

#include <gssapi/gssapi.h>

#include <string>

#include "net/auth/security_context.h"

class GssNegotiateContext : public SecurityContext {
public:
    // Null when the service name cannot be imported.
    static std::unique_ptr<GssNegotiateContext> Create(std::string_view serviceHost);
    ~GssNegotiateContext() override;
    GssNegotiateContext(const GssNegotiateContext&) = delete;
    GssNegotiateContext& operator=(const GssNegotiateContext&) = delete;

    [[nodiscard]] std::optional<SecurityLeg> Step(std::string_view inputToken) override;

private:
    explicit GssNegotiateContext(gss_name_t target) : target_(target) {}

    gss_name_t target_;
    gss_ctx_id_t context_ = GSS_C_NO_CONTEXT;
};
