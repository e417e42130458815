#pragma once
// Reads the uncompressed bytes of one "##SC001" compressed file (docs/compressed_file.md)
// from a source reader. Open checks the signature (FileStartingBytesNotRecognized) and
// skips the stored checksum, which is never compared. A byte limit, checked before each
// read, raises UntrustedByteLimitExceeded; corrupt or truncated data raises ZlibError.
// The source is not owned. One reader reads one stream on one thread; it is large
// (a 32 KiB input buffer inside) and cannot be copied.

#include <array>
#include <cstdint>
#include <optional>

#include "data/archive/compressed_file_format.h"
#include "data/codecs/zlib_filter.h"
#include "data/files/file_paths.h"
#include "data/files/file_reader.h"
#include "data/readers/buffer_filler.h"
#include "foundation/pipeline/byte_pipeline.h"

class CompressedFileReader : public DataReader {
public:
    CompressedFileReader() = default;
    CompressedFileReader(const CompressedFileReader&) = delete;
    CompressedFileReader& operator=(const CompressedFileReader&) = delete;

    // 0 means no limit. The limit counts the 12 header bytes and every byte decompressed.
    void SetByteLimit(std::uint64_t limit) { limit_ = limit; }
    CompressedFileReader& Open(DataReader& source);
    // Reads the open file from its start; the file is not owned.
    CompressedFileReader& OpenFile(WindowsPlatform::FileReadingPath& file);

    // The bytes handed out so far, the 12 header bytes included: what the byte limit has
    // counted once the reader holds nothing read ahead.
    [[nodiscard]] std::uint64_t GetBytesRead() const {
        return count_ - static_cast<std::uint64_t>(lookAhead_.cursor - lookAhead_.start);
    }
    // Starts again from the beginning of the source, header included.
    void Rewind() override;
    bool AtEnd() override { return lookAhead_.cursor == lookAhead_.start; }
    void ReadSome(ByteRange& output) override;

private:
    void Fill(ByteRange& target);
    void FillLookAhead();

    static constexpr std::size_t kInputSize = 32768;
    static constexpr std::size_t kLookAheadSize = 1024;

    std::optional<ZlibDecompressor> decompressor_;
    std::array<char, kInputSize> inputBuffer_;
    ConstByteRange input_;
    std::array<char, kLookAheadSize> lookAheadStorage_;
    FillableBuffer lookAhead_{lookAheadStorage_.data(), lookAheadStorage_.data(),
                              lookAheadStorage_.data() + kLookAheadSize};
    std::uint64_t limit_ = 0;
    std::uint64_t count_ = 0;
    DataReader* source_ = nullptr;
    FileReader fileReader_;
};
