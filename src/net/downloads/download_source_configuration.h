#pragma once
// DownloadSourceConfiguration: where a job fetches an item from. MakeDownloadURL yields
// the addresses to try in turn (a lookup's address, the download server's
// "{url}/{alg}/{hash}" and "{url}/{id}/{name}", the item's own URL) and then false,
// keeping its place until ResetDownloadURLSequence. Templates are filled verbatim. The
// lookup is not owned and must outlive the configuration. One job's thread at a time.

#include <cstdint>
#include <string>
#include <string_view>

#include "net/downloads/download_item.h"

// Supplies an address for a hash from somewhere other than the download server.
class DownloadURLLookup {
public:
    virtual ~DownloadURLLookup() = default;
    // True when it has written an address into url.
    [[nodiscard]] virtual bool Lookup(std::string_view hash, std::string& url) = 0;
};

// Carried to the job's transport unchanged.
struct DownloadProxySettings {
    std::string host;
    std::string user;
    std::string password;
    std::int32_t port = 0;
};

enum class AddressMode { Single, Sequence };
enum class HashAddresses { Refused, Allowed };
enum class ItemURLFallback { Off, On };

class DownloadSourceConfiguration {
public:
    void SetAddressMode(AddressMode mode) { mode_ = mode; }
    void SetHashAddresses(HashAddresses hashAddresses) { hashAddresses_ = hashAddresses; }
    void SetItemURLFallback(ItemURLFallback fallback) { fallback_ = fallback; }
    void SetBaseURL(std::string_view url) { baseURL_ = url; }
    void SetId(std::uint64_t id) { id_ = id; }
    void SetURLLookup(DownloadURLLookup* lookup) { lookup_ = lookup; }
    DownloadProxySettings& Proxy() { return proxy_; }
    const DownloadProxySettings& Proxy() const { return proxy_; }

    void ResetDownloadURLSequence() { state_ = 0; }
    // The next address for the item, or false when the sequence is used up. lookedUp is
    // true only when the lookup supplied the address.
    [[nodiscard]] bool MakeDownloadURL(std::string& url, ItemIdentity identity,
                                       std::string_view name, std::string_view itemURL,
                                       std::string_view hash, std::string_view algorithm,
                                       bool& lookedUp);
    // "{url}/{alg}/{hash}" when there is a base URL and a hash other than "null";
    // otherwise false with url untouched.
    [[nodiscard]] bool MakeHashDownloadURL(std::string& url, std::string_view hash,
                                           std::string_view algorithm) const;

private:
    std::string MakeAlgorithmDownloadURL(std::string_view hash, std::string_view algorithm) const;
    std::string MakeIdDownloadURL(std::string_view name) const;

    AddressMode mode_ = AddressMode::Single;
    std::string baseURL_;
    std::uint64_t id_ = 0;
    int state_ = 0;
    HashAddresses hashAddresses_ = HashAddresses::Refused;
    ItemURLFallback fallback_ = ItemURLFallback::Off;
    DownloadProxySettings proxy_;
    DownloadURLLookup* lookup_ = nullptr;
};
