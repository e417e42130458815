/*
 * Indexes a site's listed files by name, then holds each unpacked member to the entries that share
 * its name. The constructor builds the index once. For a member, ReceiverFor narrows the entries
 * to those of its size and returns this object to take the bytes, returns null to leave the member
 * undigested, or throws. Start, Receive and Finish then digest the content, and Finish compares
 * the result with the candidates ReceiverFor stored, so one member's calls must end before the
 * next member's ReceiverFor.
 */
#include "tool/gather/listed_file_check.h"

#include <algorithm>

#include "crypto/filelists/file_list_entry.h"
#include "data/codecs/hash_algorithm_names.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/outside_text.h"

namespace {

constexpr int kSHA1 = 64;

// The digest a member is held to: SHA-1 where the entry gives one (the cheapest to make),
// else its first of a known algorithm; null for none.
const OpenSSLHashValue* ChosenDigest(const FileListEntry& entry) {
    // Points into the entry, so it is valid only while the list lives. With SHA-256 listed first
    // and SHA-1 second, it holds SHA-256 until the loop reaches SHA-1 and returns that instead.
    const OpenSSLHashValue* chosen = nullptr;
    for (const OpenSSLHashValue& hash : entry.hashes) {
        if (hash.IsEmpty() || !IsKnownHashAlgorithmNID(hash.GetAlgorithmNID())) continue;
        if (hash.GetAlgorithmNID() == kSHA1) return &hash;
        if (!chosen) chosen = &hash;
    }
    return chosen;
}

// The last component of a member's name, as the list names its files.
std::string_view LastComponent(std::string_view name) {
    // "fixlets/a.fxf" gives "a.fxf"; a name without a slash is returned whole.
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// "SHA-1", "SHA-256", "MD5".
std::string AlgorithmInWords(int nid) {
    std::string name = UpperCaseCopy(HashAlgorithmNameFromNID(nid));
    if (name.starts_with("SHA")) name.insert(3, "-");
    return name;
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted += QuoteOutsideText(text);
    quoted += '"';
    return quoted;
}

// "{count} bytes".
std::string Bytes(std::uint64_t count) {
    std::string text = std::to_string(count);
    text += " bytes";
    return text;
}

}  // namespace

ListedFileCheck::ListedFileCheck(const STDFileList& list) {
    for (const FileListEntry& entry : list.Entries()) {
        if (entry.type != FileListEntryTypes::kFile || entry.agent) continue;
        if (const OpenSSLHashValue* digest = ChosenDigest(entry)) {
            // A multimap, because files in different folders may share a name and each must stay a
            // possible match.
            files_.emplace(entry.fileName.GetText(), ListedFile{&entry, digest});
        }
    }
}

DataReceiver* ListedFileCheck::ReceiverFor(const ArchiveMemberHeader& member) {
    // The lookup compares exact bytes, so "x.txt" does not find an entry "X.TXT".
    const auto [first, last] = files_.equal_range(LastComponent(member.name));
    if (first == last) return nullptr;
    member_ = member.name;
    // Counted before the size filter, so that the message speaks of all entries of the name.
    namedFiles_ = static_cast<std::size_t>(std::distance(first, last));
    candidates_.clear();
    for (auto file = first; file != last; ++file) {
        if (file->second.entry->size == member.size) candidates_.push_back(file->second);
    }
    if (candidates_.empty()) {
        std::string length = "is ";
        length += Bytes(member.size);
        length += " long";
        // A listed size is quoted only when one entry has the name; with several, the empty text
        // selects the "none of the" wording.
        throw ListedFileMismatch(
            Mismatch(length, namedFiles_ == 1 ? Bytes(first->second.entry->size) : ""));
    }
    // Entries of one name that give other algorithms cannot be told apart by one digest.
    const int algorithm = candidates_.front().digest->GetAlgorithmNID();
    if (std::any_of(candidates_.begin(), candidates_.end(), [algorithm](const ListedFile& file) {
            return file.digest->GetAlgorithmNID() != algorithm;
        })) {
        return nullptr;
    }
    digest_.SetAlgorithmNID(algorithm);
    return this;
}

void ListedFileCheck::Start() { digest_.Start(); }

void ListedFileCheck::Receive(const char* begin, const char* end) { digest_.Receive(begin, end); }

void ListedFileCheck::Finish() {
    digest_.Finish();
    const OpenSSLHashValue made = digest_.GetHashValue();
    // One match is enough: the list does not tell which folder's file this member is.
    if (std::any_of(candidates_.begin(), candidates_.end(),
                    [&made](const ListedFile& file) { return *file.digest == made; })) {
        return;
    }
    std::string digest = "has the ";
    digest += AlgorithmInWords(made.GetAlgorithmNID());
    digest += ' ';
    digest += made.ToHexString();
    throw ListedFileMismatch(
        Mismatch(digest, candidates_.size() == 1 ? candidates_.front().digest->ToHexString() : ""));
}

std::string ListedFileCheck::Mismatch(std::string_view hasWhat, std::string_view listedWhat) const {
    std::string message = "its member ";
    message += Quoted(member_);
    message += ' ';
    message += hasWhat;
    if (!listedWhat.empty()) {
        message += ", where the site's file list gives ";
        message += listedWhat;
        return message;
    }
    message += ", where none of the ";
    message += std::to_string(namedFiles_);
    message += " files named ";
    message += Quoted(LastComponent(member_));
    message += " in the site's file list has that";
    return message;
}
