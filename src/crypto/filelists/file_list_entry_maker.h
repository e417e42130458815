#pragma once
// FileListEntryMaker reads the fields of one entry part (its body is a header block)
// and, when the part ends, completes the entry and hands it to the downstream receiver;
// an entry without URL, type, name or modification time is dropped silently.
// FileListPartMaker reads an entry part's own header and sends the body of a text/plain
// part (or one without Content-Type) to the entry maker, and any other part nowhere.
// Raw values live in fixed buffers inside the maker (longer values are cut). Errors:
// BadHashInfo, InvalidHexDigit, InvalidSTDFileTransform, the time parser's errors for
// "modified", IllegalFileName, IllegalFileNameReserved and InvalidPortNumber for a URL
// whose port is no number. Downstreams are not owned; one entry at a time, on one thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/filelists/file_list_receiver.h"
#include "data/codecs/base64_codec.h"
#include "data/codecs/hex_codec.h"
#include "data/mime/content_type.h"
#include "data/mime/message_maker.h"
#include "data/pipeline/data_appenders.h"
#include "data/pipeline/integer_maker.h"
#include "data/readers/bounded_bytes.h"
#include "foundation/text/iana_named_text_encoding.h"

// A "hashinfo" or "agent-hashinfo" value did not split into an algorithm and a digest.
class BadHashInfo : public DebuggableException {};

class FileListEntryMaker : public MessageReceiver {
public:
    static constexpr std::size_t kValueCapacity = 256;
    static constexpr std::size_t kTypeCapacity = 32;

    FileListEntryMaker();
    FileListEntryMaker(const FileListEntryMaker&) = delete;
    FileListEntryMaker& operator=(const FileListEntryMaker&) = delete;

    // Returns the line receiver that an entry part's body goes to.
    LineReceiver& Connect(FileListReceiver& downstream);

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset offset) override;
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset offset) override;

private:
    using Value = BoundedBytes<kValueCapacity>;

    DataReceiver& Fill(Value& value, DataFilter& filter);
    // Through a fresh decoder of its kind.
    DataReceiver& FillHex(Value& value);
    DataReceiver& FillBase64(Value& value);
    // Whether the deployment encoding writes ASCII as itself; asked once per encoding,
    // since comparing encoding names costs more than decoding an entry's texts, and once
    // per entry, whose URL and name both take the answer.
    bool DeploymentKeepsAscii();
    std::string DecodeURL(bool encodingKeepsAscii);
    // A view of the raw value when decoding gives it back unchanged, as for most names;
    // else of decodedName_. Valid until the next entry starts.
    std::string_view DecodeName(bool encodingKeepsAscii);
    // The time of "modified"; parsed once for a run of entries with the same text, as
    // the entries of a list mostly have, since parsing costs more than comparing.
    std::int64_t ModificationTime();
    // The NID of a hash algorithm name; the last name's is kept, since the entries of a
    // list name the same algorithms, and finding it costs more than comparing.
    int HashAlgorithmNID(std::string_view name);
    void AddHashInfo(std::string_view value, HashList& hashes);
    void CompleteEntry();

    FileListReceiver* downstream_ = nullptr;
    MessageMaker fields_;
    Value url_, utf8URL_, name_, utf8Name_, modified_, hash_, haURLName_, agentSHA1_,
        agentTransform_, encryptedData_;
    BoundedBytes<kTypeCapacity> type_;
    std::uint64_t size_ = 0;
    std::uint64_t agentSize_ = 0;
    IANANamedTextEncoding keepsAsciiEncoding_;
    bool keepsAscii_ = false;
    Value lastModifiedText_;
    std::int64_t lastModifiedTime_ = 0;
    BoundedBytes<16> lastAlgorithmName_;
    int lastAlgorithmNID_ = 0;
    ManyVersion creationVersions_;
    ManyVersion modificationVersions_;
    std::string pendingHashInfo_;
    std::string pendingAgentHashInfo_;
    std::string decodedName_;
    HashList hashes_;
    HashList agentHashes_;
    HexDecoder hexDecoder_;
    Base64Decoder base64Decoder_;
    BoundedBytesFiller filler_;
    Uint64Maker sizeMaker_;
    ManyVersionMaker versionMaker_;
    StringReceiver hashInfoReceiver_;
};

class FileListPartMaker : public MessageReceiver {
public:
    // The entry maker's line receiver, not owned.
    void Connect(LineReceiver& entryLines) { entryLines_ = &entryLines; }

    void Start(StreamOffset offset) override;
    DataReceiver& StartHeader(StreamOffset offset, std::string_view name) override;
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset offset) override;
    void Finish(StreamOffset) override {}

private:
    LineReceiver* entryLines_ = nullptr;
    ContentTypeReceiver contentType_;
    StructuredFieldMaker contentTypeFields_{contentType_};
};
