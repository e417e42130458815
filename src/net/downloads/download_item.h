#pragma once
// DownloadItem: one payload file to download (URL, size text, hash, algorithm, name) and
// how a job treats it. Construction never fails on malformed arguments: it keeps what
// ParseSizeArgument and ParseHashArgument leave. The names a job stores the file under
// are built as validated file names, so a hash or algorithm holding a separator or
// reserved character throws IllegalFileName and one too long throws
// DownloadFileNameTooLong; nothing outside the job or cache folder can be named. Values.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_name.h"

enum class ItemWanted { No, Yes };
enum class ItemIdentity { ByHash, ByOrdinal };
enum class ItemSkipping { No, Yes };

// "Download file name is too long ({name})"
class DownloadFileNameTooLong : public ExceptionPL {
public:
    explicit DownloadFileNameTooLong(std::string_view name);
};

class DownloadItem {
public:
    // The URL loses surrounding spaces, tabs, CR and LF; the name is kept unchanged.
    DownloadItem(std::string_view url, std::string_view sizeArgument, std::string_view hashArgument,
                 std::string_view name, ItemWanted wanted, ItemIdentity identity,
                 std::int32_t ordinal, ItemSkipping skipping);

    const std::string& GetName() const { return name_; }
    const std::string& GetSize() const { return size_; }
    const std::string& GetURL() const { return url_; }
    const std::string& GetHash() const { return hash_; }
    const std::string& GetHashAlgorithm() const { return hashAlgorithm_; }
    bool IsWanted() const { return wanted_ == ItemWanted::Yes; }
    bool IsSkipped() const { return skipping_ == ItemSkipping::Yes; }
    bool IsIdentifiedByOrdinal() const { return identity_ == ItemIdentity::ByOrdinal; }
    ItemIdentity GetIdentity() const { return identity_; }
    std::int32_t GetOrdinal() const { return ordinal_; }

    // The size text read again; false when it is empty or not a decimal numeral.
    [[nodiscard]] bool ParseSize(std::uint64_t& size) const;
    // The name, or else the last path component of the URL (validated as a file name).
    std::string GetFileName() const;
    // The local file while downloading: the ordinal, or "__d{alg}_{hash}".
    FileName GetDownloadFileName() const;
    // "{ha}_d_{h}" for an item identified by hash; the search pattern "{ha}_{o}_*" for
    // one identified by ordinal (whose fixed part is checked as a file name).
    std::string GetCacheFileName() const;

private:
    std::string name_;
    std::string size_;
    std::string url_;
    std::string hash_;
    std::string hashAlgorithm_;
    ItemWanted wanted_;
    ItemSkipping skipping_;
    ItemIdentity identity_;
    std::int32_t ordinal_;
};

// The ordinal in decimal for an item identified by ordinal, else "__d{alg}_{hash}".
FileName MakeHashDownloadName(ItemIdentity identity, std::int32_t ordinal,
                              std::string_view algorithm, std::string_view hash);
