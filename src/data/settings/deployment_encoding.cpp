/*
 * Finds the deployment encoding name by trying the masthead, then the client settings, then the
 * fixed system name. Each lookup turns any exception into an empty name, which sends
 * GetDeploymentEncodingName on to the next source, so a missing masthead is not an error for the
 * caller.
 */
#include "data/settings/deployment_encoding.h"

#include <atomic>

#include "data/settings/masthead_character_sets.h"
#include "foundation/system/client_masthead_location.h"
#include "foundation/system/named_setting.h"

namespace {

// Atomic, so the reader can be set while another thread is looking up a name.
std::atomic<SignedMastheadCharsetReader> g_signedReader{nullptr};

// The system code page is UTF-8 on this platform, whatever the locale says.
constexpr std::string_view kSystemEncodingName = "UTF-8";

std::string MastheadCharset(const FileLocation* masthead) {
    try {
        const FileLocation location =
            masthead != nullptr ? *masthead : LocateClientActionSiteMasthead();
        // Loaded once into a local, so the pointer tested is also the one called. When set, this
        // reader replaces the plain masthead read, even if it returns an empty name.
        if (const SignedMastheadCharsetReader reader = g_signedReader.load()) {
            return reader(location);
        }
        return ReadMastheadCharacterSets(location).mndCharset;
    } catch (...) {
        return {};
    }
}

std::string ClientSettingsCharset() {
    try {
        // Read first because its value is passed on to the MndEncoding lookup below.
        const ConfigurationString deployment(2, "CVNClient", "DeploymentEncoding", "IANAName", "");
        const ConfigurationString mnd(2, "CVNClient", "MndEncoding", "IANAName",
                                      deployment.Value());
        return mnd.Value();
    } catch (...) {
        return {};
    }
}

}  // namespace

void SetSignedMastheadCharsetReader(SignedMastheadCharsetReader reader) {
    g_signedReader.store(reader);
}

std::string GetDeploymentEncodingName(const FileLocation* masthead) {
    std::string name = MastheadCharset(masthead);
    if (name.empty()) {
        name = ClientSettingsCharset();
    }
    if (name.empty()) {
        name = kSystemEncodingName;
    }
    return name;
}
