#include "crypto/filelists/file_list_entry_maker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <utility>

#include "crypto/filelists/plain_url.h"
#include "data/codecs/hash_algorithm_names.h"
#include "data/codecs/url_codec.h"
#include "foundation/base/icu_result.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/grammar/time_language.h"
#include "foundation/pipeline/pipeline_operations.h"

namespace {

constexpr int kSHA1 = 64;

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Only "%" begins an escape in URL-encoded text, so text without one decodes to itself.
bool DecodesToItself(std::string_view text) { return text.find('%') == std::string_view::npos; }

// ASCII that decodes to itself, as most names are: told in one pass of two reductions
// without a branch, which the compiler runs on many bytes at once.
bool IsPlainAscii(std::string_view bytes) {
    unsigned char highBits = 0;
    unsigned char percents = 0;
    for (const char byte : bytes) {
        highBits |= static_cast<unsigned char>(byte);
        percents |= static_cast<unsigned char>(byte == '%');
    }
    return highBits < 0x80 && percents == 0;
}

// Encodings in which ASCII bytes stand for themselves; the deployment's is one of them
// in practice, which spares the converter for the ASCII names and URLs of most lists.
bool KeepsAscii(const IANANamedTextEncoding& encoding) {
    static const IANANamedTextEncoding kEncodings[] = {
        IANANamedTextEncoding("UTF-8"), IANANamedTextEncoding("US-ASCII"),
        IANANamedTextEncoding("ISO-8859-1"), IANANamedTextEncoding("windows-1252")};
    return std::any_of(
        std::begin(kEncodings), std::end(kEncodings),
        [&](const IANANamedTextEncoding& known) { return EncodingsEqual(known, encoding); });
}

// Percent-decoded, then converted from the deployment encoding to UTF-8, which ASCII
// text needs not be when the encoding keeps ASCII; throws the converter's ICUResult for
// bytes that are not text in that encoding.
std::string DecodeDeploymentText(std::string_view text, bool encodingKeepsAscii) {
    std::string bytes = URLDecodeText(text.data(), text.data() + text.size());
    if (encodingKeepsAscii && IsAscii(bytes)) return bytes;
    return ConvertNamedEncodingToUTF8(GetDeploymentEncoding(), bytes, InvalidCharacterAction::Stop);
}

// Where the last path component of a name begins: after its last '/' or '\\', or at 0.
// find_last_of would call memchr on its set for every byte of the name; this looks for
// the last '/', then for a '\\' only after it.
std::size_t FileNameStart(std::string_view name) {
    if (name.empty()) return 0;  // its data may be null, which memrchr must not be given
    const char* const begin = name.data();
    const auto after = [begin](const void* found) {
        return static_cast<std::size_t>(static_cast<const char*>(found) - begin) + 1;
    };
    const void* slash = memrchr(begin, '/', name.size());
    const std::size_t afterSlash = slash ? after(slash) : 0;
    const void* backslash = memrchr(begin + afterSlash, '\\', name.size() - afterSlash);
    return backslash ? after(backslash) : afterSlash;
}

// Whether the header name is the literal. Comparing a constant number of bytes, the
// compiler compares them in place, where string_view's == is a call of its own whenever
// a large translation unit has used up its room for inlining.
template <std::size_t N>
bool NameIs(std::string_view name, const char (&literal)[N]) {
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

}  // namespace

// The cache starts as the empty name's answer, 0.
int FileListEntryMaker::HashAlgorithmNID(std::string_view name) {
    if (name != lastAlgorithmName_.View()) {
        const int nid = HashAlgorithmNIDFromName(name);
        if (name.size() > lastAlgorithmName_.kCapacity) return nid;
        std::copy(name.begin(), name.end(), lastAlgorithmName_.bytes.begin());
        lastAlgorithmName_.size = name.size();
        lastAlgorithmNID_ = nid;
    }
    return lastAlgorithmNID_;
}

// "algorithm,hexdigest": the first value of an algorithm wins; an algorithm name that
// is not a hash algorithm's adds nothing.
void FileListEntryMaker::AddHashInfo(std::string_view value, HashList& hashes) {
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos || value.find(',', comma + 1) != std::string_view::npos) {
        throw BadHashInfo();
    }
    const int nid = HashAlgorithmNID(value.substr(0, comma));
    if (nid == 0) return;
    const std::string_view hex = value.substr(comma + 1);
    // Decoded in place when a digest fits a hash value, as every real one does; a longer
    // text is still checked to its end, and then gives an empty value.
    std::array<char, OpenSSLHashValue::kCapacity> inPlace{};
    std::string longer;
    char* digest = inPlace.data();
    if (hex.size() / 2 > inPlace.size()) {
        longer.resize(hex.size() / 2);
        digest = longer.data();
    }
    HexDecoder decoder;
    ConstByteRange input(hex.data(), hex.data() + hex.size());
    ByteRange output(digest, digest + hex.size() / 2);
    decoder.Filter(input, output);
    decoder.Flush(output);
    if (HasHashOfAlgorithm(hashes, nid)) return;
    hashes.emplace_back(digest, digest + hex.size() / 2, nid);
}

FileListEntryMaker::FileListEntryMaker() {
    fields_.Connect(*this);
    pendingHashInfo_.reserve(kValueCapacity);
    pendingAgentHashInfo_.reserve(kValueCapacity);
}

LineReceiver& FileListEntryMaker::Connect(FileListReceiver& downstream) {
    downstream_ = &downstream;
    return fields_;
}

void FileListEntryMaker::Start(StreamOffset) {
    for (Value* value : {&url_, &utf8URL_, &name_, &utf8Name_, &modified_, &hash_, &haURLName_,
                         &agentSHA1_, &agentTransform_, &encryptedData_}) {
        value->Clear();
    }
    type_.Clear();
    size_ = 0;
    agentSize_ = 0;
    creationVersions_ = ManyVersion();
    modificationVersions_ = ManyVersion();
    pendingHashInfo_.clear();
    pendingAgentHashInfo_.clear();
    hashes_.clear();
    agentHashes_.clear();
}

DataReceiver& FileListEntryMaker::Fill(Value& value, DataFilter& filter) {
    return filler_.SetTarget(value, filter);
}

DataReceiver& FileListEntryMaker::FillHex(Value& value) {
    hexDecoder_ = HexDecoder();
    return Fill(value, hexDecoder_);
}

DataReceiver& FileListEntryMaker::FillBase64(Value& value) {
    base64Decoder_ = Base64Decoder();
    return Fill(value, base64Decoder_);
}

DataReceiver& FileListEntryMaker::StartHeader(StreamOffset, std::string_view name) {
    // By length first, which leaves at most four names to compare: every entry has
    // about ten fields, and every list has many entries.
    switch (name.size()) {
        case 3:
            if (NameIs(name, "url")) return filler_.SetTarget(url_);
            break;
        case 4:
            if (NameIs(name, "name")) return filler_.SetTarget(name_);
            if (NameIs(name, "type")) return filler_.SetTarget(type_);
            if (NameIs(name, "hash") || NameIs(name, "sha1")) return FillHex(hash_);
            if (NameIs(name, "size")) return sizeMaker_.SetTarget(size_);
            break;
        case 7:
            if (NameIs(name, "utf8url")) return filler_.SetTarget(utf8URL_);
            break;
        case 8:
            if (NameIs(name, "utf8name")) return filler_.SetTarget(utf8Name_);
            if (NameIs(name, "modified")) return filler_.SetTarget(modified_);
            if (NameIs(name, "hashinfo")) return hashInfoReceiver_.SetTarget(pendingHashInfo_);
            break;
        case 9:
            if (NameIs(name, "haurlname")) return filler_.SetTarget(haURLName_);
            break;
        case 10:
            if (NameIs(name, "agent-sha1")) return FillHex(agentSHA1_);
            if (NameIs(name, "agent-size")) return sizeMaker_.SetTarget(agentSize_);
            break;
        case 14:
            if (NameIs(name, "encrypted-data")) return FillBase64(encryptedData_);
            if (NameIs(name, "agent-hashinfo"))
                return hashInfoReceiver_.SetTarget(pendingAgentHashInfo_);
            break;
        case 15:
            if (NameIs(name, "agent-transform")) return FillBase64(agentTransform_);
            break;
        case 17:
            if (NameIs(name, "creation-versions"))
                return versionMaker_.SetTarget(creationVersions_);
            break;
        case 21:
            if (NameIs(name, "modification-versions")) {
                return versionMaker_.SetTarget(modificationVersions_);
            }
            break;
        default:
            break;
    }
    return GetIgnoreDataReceiver();
}

void FileListEntryMaker::EndHeader(StreamOffset) {
    if (!pendingHashInfo_.empty()) {
        AddHashInfo(pendingHashInfo_, hashes_);
        pendingHashInfo_.clear();
    } else if (!pendingAgentHashInfo_.empty()) {
        AddHashInfo(pendingAgentHashInfo_, agentHashes_);
        pendingAgentHashInfo_.clear();
    }
}

LineReceiver& FileListEntryMaker::StartBody(StreamOffset) {
    // Whatever follows the entry's fields is not read.
    return GetIgnoreLineReceiver();
}

void FileListEntryMaker::Finish(StreamOffset) { CompleteEntry(); }

bool FileListEntryMaker::DeploymentKeepsAscii() {
    const IANANamedTextEncoding& encoding = GetDeploymentEncoding();
    if (encoding.Name() != keepsAsciiEncoding_.Name()) {
        keepsAsciiEncoding_ = encoding;
        keepsAscii_ = KeepsAscii(encoding);
    }
    return keepsAscii_;
}

std::string FileListEntryMaker::DecodeURL(bool encodingKeepsAscii) {
    if (!utf8URL_.IsEmpty()) return std::string(utf8URL_.View());
    // A plain ASCII URL without escapes decodes and normalizes to itself, as most do; a
    // normal plain URL holds no '%' (not an unreserved character), so has no escapes.
    const std::string_view raw = url_.View();
    if (IsNormalPlainURL(raw) && encodingKeepsAscii) {
        return std::string(raw);
    }
    try {
        std::string url = DecodeDeploymentText(url_.View(), encodingKeepsAscii);
        // Returned by name, so that it moves rather than being copied.
        if (IsNormalPlainURL(url)) return url;
        return NormalizeURLPathEncoding(url);
    } catch (const ICUResult&) {
        return {};
    }
}

std::string_view FileListEntryMaker::DecodeName(bool encodingKeepsAscii) {
    if (!utf8Name_.IsEmpty()) {
        const std::string_view name = utf8Name_.View();
        if (DecodesToItself(name)) return name;
        decodedName_ = URLDecodeText(name.data(), name.data() + name.size());
        return decodedName_;
    }
    const std::string_view name = name_.View();
    try {
        if (IsPlainAscii(name) && encodingKeepsAscii) return name;
        decodedName_ = DecodeDeploymentText(name, encodingKeepsAscii);
        return decodedName_;
    } catch (const ICUResult&) {
        return {};
    }
}

// Asked only of a text that is not empty, which the empty starting text never matches.
std::int64_t FileListEntryMaker::ModificationTime() {
    const std::string_view text = modified_.View();
    if (text != lastModifiedText_.View()) {
        lastModifiedTime_ = ParseTime(text).ToMicrosecondsSinceEpoch();
        lastModifiedText_ = modified_;
    }
    return lastModifiedTime_;
}

void FileListEntryMaker::CompleteEntry() {
    if (modificationVersions_.IsZero()) modificationVersions_ = creationVersions_;
    const bool encodingKeepsAscii = DeploymentKeepsAscii();
    std::string url = DecodeURL(encodingKeepsAscii);
    if (url.empty() || type_.IsEmpty() || name_.IsEmpty() || modified_.IsEmpty()) return;

    FileListEntry entry;
    entry.type = type_.View();
    entry.url = std::move(url);
    const std::string_view name = DecodeName(encodingKeepsAscii);
    if (!hash_.IsEmpty() && !HasHashOfAlgorithm(hashes_, kSHA1)) {
        const std::string_view sha1 = hash_.View();
        hashes_.emplace_back(sha1.data(), sha1.data() + sha1.size(), kSHA1);
    }
    entry.modificationTime = ModificationTime();

    const std::size_t fileNameStart = FileNameStart(name);
    entry.fileName = FileName(name.substr(fileNameStart));
    if (entry.type == FileListEntryTypes::kNonClientFilePath)
        entry.folder = name.substr(0, fileNameStart);

    entry.haURLName = haURLName_.View();
    entry.size = size_;
    // Copied at their size, so the maker keeps its room for the next entry.
    entry.hashes.assign(hashes_.begin(), hashes_.end());
    entry.creationVersions = std::move(creationVersions_);
    entry.modificationVersions = std::move(modificationVersions_);
    if (!agentTransform_.IsEmpty()) {
        if (!agentSHA1_.IsEmpty() && !HasHashOfAlgorithm(agentHashes_, kSHA1)) {
            const std::string_view sha1 = agentSHA1_.View();
            agentHashes_.emplace_back(sha1.data(), sha1.data() + sha1.size(), kSHA1);
        }
        entry.agent = std::make_unique<FileListAgentData>();
        entry.agent->transform = ParseSTDFileTransform(agentTransform_.View());
        entry.agent->agentSize = agentSize_;
        entry.agent->agentHashes = std::move(agentHashes_);
    } else if (!encryptedData_.IsEmpty()) {
        entry.agent = std::make_unique<FileListAgentData>();
        entry.agent->encryptedData = encryptedData_.View();
    }
    downstream_->ReceiveEntry(entry);
}

void FileListPartMaker::Start(StreamOffset) { contentType_.Reset(ContentTypeCodes::kTextPlain); }

DataReceiver& FileListPartMaker::StartHeader(StreamOffset, std::string_view name) {
    if (name == "content-type") return contentTypeFields_;
    return GetIgnoreDataReceiver();
}

LineReceiver& FileListPartMaker::StartBody(StreamOffset) {
    if (contentType_.GetCode() == ContentTypeCodes::kTextPlain) return *entryLines_;
    return GetIgnoreLineReceiver();
}
