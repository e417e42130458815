#pragma once
// FileListEntry: one file of a site file list (type, folder, name, URL, size, hashes,
// modification time, the version vectors that date it, and the optional agent transform
// or encrypted data), and STDFileTransform, the record that the "agent-transform" field
// carries. Values; copies copy every field. ParseSTDFileTransform throws
// InvalidSTDFileTransform with the reason in its message.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/digests/hash_value.h"
#include "crypto/filelists/many_version.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_name.h"

// "Invalid agent-transform (...)" with the reason in the parentheses.
class InvalidSTDFileTransform : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

struct STDFileTransform {
    std::uint32_t type = 0;
    std::string iv;   // type 2 only: as long as the AES-256-CBC IV
    std::string key;  // type 2 only: as long as the AES-256-CBC key

    friend bool operator==(const STDFileTransform&, const STDFileTransform&) = default;
};

// Byte 0 the format version (0), byte 1 the type (0 to 2), then for type 2 the IV and
// the key; bytes after these are ignored.
STDFileTransform ParseSTDFileTransform(std::string_view bytes);

using HashList = std::vector<OpenSSLHashValue>;

// Whether the list holds a value of the algorithm.
bool HasHashOfAlgorithm(const HashList& hashes, int algorithmNID);

// The entry types that the program acts on; others are read and then dropped.
namespace FileListEntryTypes {
inline constexpr std::string_view kFile = "FILE";
inline constexpr std::string_view kNonClientFile = "NONCLIENTFILE";
inline constexpr std::string_view kNonClientFilePath = "NONCLIENTFILEPATH";
}  // namespace FileListEntryTypes

// What an entry carries for agents: a transform with the agent's size and hashes, or
// encrypted data. Few entries have any, so it lives outside the entry.
struct FileListAgentData {
    std::string encryptedData;
    std::uint64_t agentSize = 0;
    HashList agentHashes;
    STDFileTransform transform;
};

struct FileListEntry {
    FileListEntry() = default;
    FileListEntry(const FileListEntry& other);
    FileListEntry& operator=(const FileListEntry& other);
    FileListEntry(FileListEntry&&) noexcept = default;
    FileListEntry& operator=(FileListEntry&&) noexcept = default;

    std::string type;
    std::string folder;  // "NONCLIENTFILEPATH" entries only, with its final separator
    std::string haURLName;
    FileName fileName;
    std::int64_t modificationTime = 0;  // microseconds since 1970-01-01 00:00:00 UTC
    std::string url;
    std::uint64_t size = 0;
    HashList hashes;
    ManyVersion creationVersions;
    ManyVersion modificationVersions;
    std::unique_ptr<FileListAgentData> agent;  // null when the entry has none
};
