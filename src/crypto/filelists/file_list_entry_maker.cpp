#include "crypto/filelists/file_list_entry_maker.h"

#include <utility>

#include "data/codecs/hash_algorithm_names.h"
#include "data/codecs/url_codec.h"
#include "foundation/base/icu_result.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/grammar/time_language.h"
#include "foundation/pipeline/pipeline_operations.h"

namespace {

constexpr int kSHA1 = 64;

// "algorithm,hexdigest": the first value of an algorithm wins; an algorithm name that
// is not a hash algorithm's adds nothing.
void AddHashInfo(std::string_view value, HashList& hashes) {
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos || value.find(',', comma + 1) != std::string_view::npos) {
        throw BadHashInfo();
    }
    const int nid = HashAlgorithmNIDFromName(value.substr(0, comma));
    if (nid == 0) return;
    const std::string_view hex = value.substr(comma + 1);
    const std::string digest = DecodeHexText(hex.data(), hex.data() + hex.size());
    if (HasHashOfAlgorithm(hashes, nid)) return;
    hashes.emplace_back(digest.data(), digest.data() + digest.size(), nid);
}

}  // namespace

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

DataReceiver& FileListEntryMaker::StartHeader(StreamOffset, std::string_view name) {
    if (name == "url") return Fill(url_, GetPassThroughFilter());
    if (name == "utf8url") return Fill(utf8URL_, GetPassThroughFilter());
    if (name == "name") return Fill(name_, GetPassThroughFilter());
    if (name == "utf8name") return Fill(utf8Name_, GetPassThroughFilter());
    if (name == "type") return filler_.SetTarget(type_);
    if (name == "modified") return Fill(modified_, GetPassThroughFilter());
    if (name == "haurlname") return Fill(haURLName_, GetPassThroughFilter());
    if (name == "hash" || name == "sha1" || name == "agent-sha1") {
        hexDecoder_ = HexDecoder();
        return Fill(name == "agent-sha1" ? agentSHA1_ : hash_, hexDecoder_);
    }
    if (name == "agent-transform" || name == "encrypted-data") {
        base64Decoder_ = Base64Decoder();
        return Fill(name == "agent-transform" ? agentTransform_ : encryptedData_, base64Decoder_);
    }
    if (name == "size") return sizeMaker_.SetTarget(size_);
    if (name == "agent-size") return sizeMaker_.SetTarget(agentSize_);
    if (name == "creation-versions") return versionMaker_.SetTarget(creationVersions_);
    if (name == "modification-versions") return versionMaker_.SetTarget(modificationVersions_);
    if (name == "hashinfo") return hashInfoReceiver_.SetTarget(pendingHashInfo_);
    if (name == "agent-hashinfo") return hashInfoReceiver_.SetTarget(pendingAgentHashInfo_);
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

std::string FileListEntryMaker::DecodeURL() const {
    if (!utf8URL_.IsEmpty()) return std::string(utf8URL_.View());
    const std::string_view url = url_.View();
    try {
        return NormalizeURLPathEncoding(URLDecodeToUTF8(url.data(), url.data() + url.size(),
                                                        GetDeploymentEncoding(),
                                                        InvalidCharacterAction::Stop));
    } catch (const ICUResult&) {
        return {};
    }
}

std::string FileListEntryMaker::DecodeName() const {
    if (!utf8Name_.IsEmpty()) {
        const std::string_view name = utf8Name_.View();
        return URLDecodeText(name.data(), name.data() + name.size());
    }
    const std::string_view name = name_.View();
    try {
        return URLDecodeToUTF8(name.data(), name.data() + name.size(), GetDeploymentEncoding(),
                               InvalidCharacterAction::Stop);
    } catch (const ICUResult&) {
        return {};
    }
}

void FileListEntryMaker::CompleteEntry() {
    if (modificationVersions_.IsZero()) modificationVersions_ = creationVersions_;
    std::string url = DecodeURL();
    if (url.empty() || type_.IsEmpty() || name_.IsEmpty() || modified_.IsEmpty()) return;

    FileListEntry entry;
    entry.type = type_.View();
    entry.url = std::move(url);
    const std::string name = DecodeName();
    if (!hash_.IsEmpty() && !HasHashOfAlgorithm(hashes_, kSHA1)) {
        const std::string_view sha1 = hash_.View();
        hashes_.emplace_back(sha1.data(), sha1.data() + sha1.size(), kSHA1);
    }
    entry.modificationTime = ParseTime(modified_.View()).ToMicrosecondsSinceEpoch();

    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t fileNameStart = separator == std::string::npos ? 0 : separator + 1;
    entry.fileName = FileName(std::string_view(name).substr(fileNameStart));
    if (entry.type == FileListEntryTypes::kNonClientFilePath)
        entry.folder = name.substr(0, fileNameStart);

    entry.haURLName = haURLName_.View();
    entry.size = size_;
    entry.hashes = std::move(hashes_);
    entry.creationVersions = std::move(creationVersions_);
    entry.modificationVersions = std::move(modificationVersions_);
    if (!agentTransform_.IsEmpty()) {
        if (!agentSHA1_.IsEmpty() && !HasHashOfAlgorithm(agentHashes_, kSHA1)) {
            const std::string_view sha1 = agentSHA1_.View();
            agentHashes_.emplace_back(sha1.data(), sha1.data() + sha1.size(), kSHA1);
        }
        entry.transform = ParseSTDFileTransform(agentTransform_.View());
        entry.agentSize = agentSize_;
        entry.agentHashes = std::move(agentHashes_);
    } else if (!encryptedData_.IsEmpty()) {
        entry.encryptedData = encryptedData_.View();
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
