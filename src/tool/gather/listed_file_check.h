#pragma once
// ListedFileCheck: holds the files unpacked from a site's full-site archive to the sizes
// and digests that the site's file list gives, digesting each file as it is written, in
// the one read that unpacks it. A member is held to the list's "FILE" entries named as
// its last path component (the list keeps no folder for them) that give a digest; an
// entry with agent data describes another form of its file and holds nothing. A member
// must have the size and the digest of one of them, else the extraction fails with
// ListedFileMismatch before the member takes its name. A member that no such entry
// names passes unseen. The list must outlive the check; one extraction at a time, on
// any one thread at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "crypto/digests/hash_receiver.h"
#include "crypto/filelists/std_file_list.h"
#include "data/archive/member_content_check.h"
#include "data/pipeline/format_error.h"

// A member whose size or digest is not what the site's file list gives, in words that
// follow the damaged file's name: 'its member "data/blob.bin" has the SHA-1 {hex}, where
// the site's file list gives {hex}'.
class ListedFileMismatch : public FormatError {
public:
    explicit ListedFileMismatch(std::string message) : message_(std::move(message)) {}
    std::string_view GetMessageText() const noexcept override { return message_; }

private:
    std::string message_;
};

class ListedFileCheck : public MemberContentCheck, private DataReceiver {
public:
    explicit ListedFileCheck(const STDFileList& list);

    // Throws ListedFileMismatch at once for a member whose size no entry of its name gives.
    DataReceiver* ReceiverFor(const ArchiveMemberHeader& member) override;

private:
    // An entry the members are held to, with the digest they are held to.
    struct ListedFile {
        const FileListEntry* entry;
        const OpenSSLHashValue* digest;
    };

    void Start() override;
    void Receive(const char* begin, const char* end) override;
    using DataReceiver::Receive;
    // Throws ListedFileMismatch for a digest that no entry of the member's size gives.
    void Finish() override;

    // Why the member is refused, given what it has.
    [[nodiscard]] std::string Mismatch(std::string_view hasWhat, std::string_view listedWhat) const;

    // By file name; views into the list's entries.
    std::unordered_multimap<std::string_view, ListedFile> files_;
    // The member being seen: its name, how many entries have its name, those of its size.
    std::string member_;
    std::size_t namedFiles_ = 0;
    std::vector<ListedFile> candidates_;
    OpenSSLHashReceiver digest_;
};
