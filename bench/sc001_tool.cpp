// Drives Ferrio's "##SC001" writer and reader (and later the member archive) over
// plain files, so that bench/compare_with_standard_tools.sh can time them against
// gzip and tar on the same bytes.
//   sc001_tool generate OUT MEGABYTES   mixed data: text, random bytes, repeated records
//   sc001_tool compress IN OUT
//   sc001_tool decompress IN OUT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/compressed_file_reader.h"
#include "data/compressed_file_writer.h"
#include "data/data_pipeline.h"

namespace {

int OpenOrDie(const char* path, int flags) {
    int fd = open(path, flags, 0644);
    if (fd < 0) throw std::runtime_error(std::string("cannot open ") + path + ": " + std::strerror(errno));
    return fd;
}

class FdReceiver : public DataReceiver {
public:
    explicit FdReceiver(int fd) : fd_(fd) {}
    void Start() override {}
    void Receive(const char* begin, const char* end) override {
        while (begin < end) {
            ssize_t n = write(fd_, begin, static_cast<std::size_t>(end - begin));
            if (n < 0) throw std::runtime_error("write failed");
            begin += n;
        }
    }
    using DataReceiver::Receive;
    void Finish() override {}

private:
    int fd_;
};

class FdReader : public DataReader {
public:
    explicit FdReader(int fd) : fd_(fd) {}
    void Rewind() override { lseek(fd_, 0, SEEK_SET), atEnd_ = false; }
    bool AtEnd() override { return atEnd_; }
    void ReadSome(ByteRange& output) override {
        ssize_t n = read(fd_, output.current, output.Size());
        if (n < 0) throw std::runtime_error("read failed");
        if (n == 0 && output.Size() > 0) atEnd_ = true;
        output.current += n;
    }

private:
    int fd_;
    bool atEnd_ = false;
};

void Generate(const char* path, long megabytes) {
    int fd = OpenOrDie(path, O_WRONLY | O_CREAT | O_TRUNC);
    FdReceiver out(fd);
    std::mt19937_64 random(42);
    std::string block;
    const std::size_t total = static_cast<std::size_t>(megabytes) << 20;
    for (std::size_t written = 0, round = 0; written < total; ++round) {
        block.clear();
        switch (round % 3) {
            case 0:  // log-like text
                while (block.size() < 65536) {
                    block += "2026-12-15 08:20:" + std::to_string(random() % 60) + " GET /site/" +
                             std::to_string(random() % 5000) + "/file" + std::to_string(random() % 97) +
                             ".bin 200 " + std::to_string(random() % 1000000) + "\n";
                }
                break;
            case 1:  // incompressible bytes
                block.resize(65536);
                for (std::size_t i = 0; i < block.size(); i += 8) {
                    std::uint64_t r = random();
                    std::memcpy(&block[i], &r, 8);
                }
                break;
            default:  // records with small variations
                while (block.size() < 65536) {
                    char record[64] = "record\0\0\0\0\x01\x02\x03\x04 payload payload payload";
                    std::uint64_t r = random() % 256;
                    std::memcpy(record + 6, &r, 2);
                    block.append(record, sizeof record);
                }
                break;
        }
        block.resize(std::min(block.size(), total - written));
        out.Receive(block);
        written += block.size();
    }
    close(fd);
}

void Compress(const char* in, const char* outPath) {
    int inFd = OpenOrDie(in, O_RDONLY);
    int outFd = OpenOrDie(outPath, O_WRONLY | O_CREAT | O_TRUNC);
    FdReader reader(inFd);
    FdReceiver sink(outFd);
    CompressedFileWriter writer;
    writer.SetReceiver(&sink);
    PumpReaderToReceiver(reader, writer);
    close(inFd);
    close(outFd);
}

void Decompress(const char* in, const char* outPath) {
    int inFd = OpenOrDie(in, O_RDONLY);
    int outFd = OpenOrDie(outPath, O_WRONLY | O_CREAT | O_TRUNC);
    FdReader source(inFd);
    FdReceiver sink(outFd);
    CompressedFileReader reader;
    reader.Open(source);
    PumpReaderToReceiver(reader, sink);
    close(inFd);
    close(outFd);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string_view command = argc > 1 ? argv[1] : "";
        if (command == "generate" && argc == 4) {
            Generate(argv[2], std::strtol(argv[3], nullptr, 10));
        } else if (command == "compress" && argc == 4) {
            Compress(argv[2], argv[3]);
        } else if (command == "decompress" && argc == 4) {
            Decompress(argv[2], argv[3]);
        } else {
            std::fprintf(stderr, "usage: sc001_tool generate OUT MB | compress IN OUT | decompress IN OUT\n");
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sc001_tool: %s\n", error.what());
        return 1;
    }
    return 0;
}
