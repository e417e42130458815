#pragma once
// Test support: the members of a response archive file ("##SC001" compressed member
// archive) with their names, time texts and contents, read whole into memory, and the
// manifest of a mirror archive. Tests only; throws the readers' errors for a damaged
// file.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/archive/archive_reader.h"
#include "data/archive/compressed_file_reader.h"
#include "data/readers/data_readers.h"
#include "data/textfiles/text_files.h"

namespace exchange_test_support {

struct ResponseMember {
    std::string name;
    std::string timeText;
    std::string content;
};

inline std::vector<ResponseMember> ReadResponseMembers(const std::filesystem::path& response) {
    const std::string bytes = ReadFileBytes(FileLocation(response.string()));
    ConstDataReader source(bytes);
    CompressedFileReader archive;
    archive.Open(source);
    std::vector<ResponseMember> members;
    ArchiveMemberHeader header;
    while (ReadArchiveMemberHeader(archive, header)) {
        std::string content(header.size, '\0');
        archive.ReadExactly(content.data(), content.data() + content.size());
        members.push_back({header.name, header.timeText, std::move(content)});
    }
    return members;
}

// The content of a mirror archive's first member, its "Manifest" (version and URL).
inline std::string ManifestOf(const std::string& mirrorArchive) {
    ConstDataReader archive(mirrorArchive);
    ArchiveMemberHeader header;
    if (!ReadArchiveMemberHeader(archive, header) || header.name != "Manifest") return {};
    std::string content(header.size, '\0');
    archive.ReadExactly(content.data(), content.data() + content.size());
    return content;
}

inline std::vector<std::string> MemberNames(const std::vector<ResponseMember>& members) {
    std::vector<std::string> names;
    for (const ResponseMember& member : members) names.push_back(member.name);
    return names;
}

}  // namespace exchange_test_support
