/*
 * Produces SPNEGO tokens through GSS-API. Create imports the host as a GSS name, and each Step
 * then feeds the peer's token to the library, which keeps the progress of the exchange in
 * context_. MakeSystemSecurityContext is the way in and selects this class by package name.
 */
#include "net/auth/gss_negotiate_context.h"

namespace {

// 1.3.6.1.5.5.2, the SPNEGO mechanism.
gss_OID_desc spnegoMechanism{6, const_cast<char*>("\x2b\x06\x01\x05\x05\x02")};

}  // namespace

std::unique_ptr<GssNegotiateContext> GssNegotiateContext::Create(std::string_view serviceHost) {
    if (serviceHost.empty()) return nullptr;
    std::string service = "HTTP@";
    service += serviceHost;
    // The buffer only points into service, so the string has to outlive the import call.
    gss_buffer_desc nameBuffer{service.size(), service.data()};
    OM_uint32 minor = 0;
    gss_name_t target = GSS_C_NO_NAME;
    if (GSS_ERROR(gss_import_name(&minor, &nameBuffer, GSS_C_NT_HOSTBASED_SERVICE, &target))) {
        return nullptr;
    }
    // The constructor is private and so out of reach of make_unique. The new object takes over
    // target and releases it.
    return std::unique_ptr<GssNegotiateContext>(new GssNegotiateContext(target));
}

GssNegotiateContext::~GssNegotiateContext() {
    OM_uint32 minor = 0;
    if (context_ != GSS_C_NO_CONTEXT) gss_delete_sec_context(&minor, &context_, GSS_C_NO_BUFFER);
    gss_release_name(&minor, &target_);
}

std::optional<SecurityLeg> GssNegotiateContext::Step(std::string_view inputToken) {
    gss_buffer_desc input{inputToken.size(), const_cast<char*>(inputToken.data())};
    gss_buffer_desc output{0, nullptr};
    OM_uint32 minor = 0;
    // On the first call context_ is GSS_C_NO_CONTEXT, so the library creates a context and stores
    // its handle there; later calls continue it.
    const OM_uint32 major = gss_init_sec_context(
        &minor, GSS_C_NO_CREDENTIAL, &context_, target_, &spnegoMechanism,
        GSS_C_REPLAY_FLAG | GSS_C_SEQUENCE_FLAG | GSS_C_CONF_FLAG, GSS_C_INDEFINITE,
        GSS_C_NO_CHANNEL_BINDINGS, inputToken.empty() ? GSS_C_NO_BUFFER : &input, nullptr, &output,
        nullptr, nullptr);
    std::string token;
    if (output.length != 0) token.assign(static_cast<const char*>(output.value), output.length);
    // The token is copied before this release because the library allocated the buffer, and the
    // release comes before the error test because a failing call may produce a token too.
    gss_release_buffer(&minor, &output);
    if (GSS_ERROR(major)) return std::nullopt;
    return SecurityLeg{std::move(token), (major & GSS_S_CONTINUE_NEEDED) != 0
                                             ? LegState::ContinueNeeded
                                             : LegState::Complete};
}

std::unique_ptr<SecurityContext> MakeSystemSecurityContext(std::string_view packageName,
                                                           const PackageCredentials& credentials) {
    if (packageName != "Negotiate") return nullptr;
    return GssNegotiateContext::Create(credentials.serviceHost);
}
