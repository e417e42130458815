#include "net/auth/security_package_session.h"

#include <vector>

#include "data/codecs/base64_codec.h"

std::string SecurityPackageSession::Answer(std::string_view packageName, std::string_view peerToken,
                                           const PackageCredentials& credentials) {
    if (legs_ >= kMaxSecurityLegs) {
        Reset();
        return {};
    }
    ++legs_;
    if (peerToken.empty()) context_ = factory_(packageName, credentials);
    if (!context_) {
        Reset();
        return {};
    }
    const std::vector<char> decoded =
        Base64DecodeToVector(peerToken.data(), peerToken.data() + peerToken.size());
    std::optional<SecurityLeg> leg =
        context_->Step(std::string_view(decoded.data(), decoded.size()));
    if (!leg || leg->token.empty()) {
        Reset();
        return {};
    }
    // A complete context has nothing more to say; the legs still count until Reset, so a
    // peer that accepts and then challenges again stays bounded.
    if (leg->state == LegState::Complete) context_.reset();
    std::string answer(packageName);
    answer += ' ';
    answer += Base64EncodeBytes(leg->token.data(), leg->token.data() + leg->token.size());
    return answer;
}

void SecurityPackageSession::Reset() {
    context_.reset();
    legs_ = 0;
}
