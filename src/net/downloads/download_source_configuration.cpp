/*
 * Produces the addresses a job tries for an item, one per call of MakeDownloadURL. The position is
 * kept in state_, which each call advances before it returns, so the next call goes on with the
 * following step. Single mode gives one address and then false; Sequence mode tries the hash
 * address, the id address and the item's own URL, leaving out those that do not apply.
 */
#include "net/downloads/download_source_configuration.h"

#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"

namespace {

// A hash argument can reach this class without ParseHashArgument, so "null" is matched here in any
// letter case.
bool IsUsableHash(std::string_view hash) {
    return !hash.empty() && !EqualIgnoringCase(hash, "null");
}

}  // namespace

bool DownloadSourceConfiguration::MakeHashDownloadURL(std::string& url, std::string_view hash,
                                                      std::string_view algorithm) const {
    if (baseURL_.empty() || !IsUsableHash(hash)) return false;
    url = MakeAlgorithmDownloadURL(hash, algorithm);
    return true;
}

std::string DownloadSourceConfiguration::MakeAlgorithmDownloadURL(
    std::string_view hash, std::string_view algorithm) const {
    return std::string(
        FormatText(
            LiteralFormatText("{url}/{alg}/{hash}").Append(baseURL_).Append(algorithm).Append(hash))
            .view());
}

std::string DownloadSourceConfiguration::MakeIdDownloadURL(std::string_view name) const {
    const std::string id = std::to_string(id_);
    return std::string(
        FormatText(LiteralFormatText("{url}/{id}/{name}").Append(baseURL_).Append(id).Append(name))
            .view());
}

bool DownloadSourceConfiguration::MakeDownloadURL(std::string& url, ItemIdentity identity,
                                                  std::string_view name, std::string_view itemURL,
                                                  std::string_view hash, std::string_view algorithm,
                                                  bool& lookedUp) {
    // Cleared first, so that every path except a successful lookup reports false.
    lookedUp = false;
    if (mode_ == AddressMode::Single) {
        if (state_ != 0) return false;
        state_ = 1;
        // The lookup comes before the base URL and is asked in this mode only.
        if (lookup_ != nullptr && lookup_->Lookup(hash, url)) {
            lookedUp = true;
            return true;
        }
        if (baseURL_.empty()) {
            url = itemURL;
        } else if (identity == ItemIdentity::ByOrdinal) {
            url = MakeIdDownloadURL(name);
        } else {
            url = MakeAlgorithmDownloadURL(hash, algorithm);
        }
        return true;
    }
    // Each step passes on to the next one within the same call when it does not apply.
    if (state_ == 0) {
        // Set before the attempt, so a refused hash address is not tried again. An ordinal item
        // with everything enabled gets the hash address, the id address and its own URL on calls
        // one to three, and false on the fourth.
        state_ = 1;
        if (hashAddresses_ == HashAddresses::Allowed && MakeHashDownloadURL(url, hash, algorithm)) {
            return true;
        }
    }
    if (state_ == 1) {
        state_ = 2;
        // Only ordinal items have an id address; a hash item falls through to its own URL.
        if (!baseURL_.empty() && identity == ItemIdentity::ByOrdinal) {
            url = MakeIdDownloadURL(name);
            return true;
        }
    }
    if (state_ == 2) {
        state_ = 3;
        if (fallback_ == ItemURLFallback::On) {
            url = itemURL;
            return true;
        }
    }
    return false;
}
