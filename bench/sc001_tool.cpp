// Drives Ferrio's "##SC001" writer and reader and the member archive writer over
// plain files, so that bench/compare_with_standard_tools.sh can time them against
// gzip and tar on the same bytes.
//   sc001_tool generate OUT MEGABYTES   mixed data: text, random bytes, repeated records
//   sc001_tool compress IN OUT
//   sc001_tool decompress IN OUT
//   sc001_tool generate-tree DIR MEGABYTES   a tree of mixed files, 1 to 4 MB each
//   sc001_tool pack DIR OUT [plain]          a member archive of the tree
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive/archive_writer.h"
#include "data/archive/compressed_file_reader.h"
#include "data/archive/compressed_file_writer.h"
#include "data/files/file_data_sink.h"
#include "data/files/file_paths.h"
#include "data/files/file_reader.h"
#include "data/pipeline/data_pipeline.h"

namespace {

using WindowsPlatform::FileReadingPath;
using WindowsPlatform::FileShare;
using WindowsPlatform::FileWritingPath;

// Makes test data and moves it through the compressing, decompressing and archiving classes, one
// command per run. Generate pushes blocks of three kinds in turn into a FileDataSink, between
// Start and Finish, and GenerateTree calls it for each file of a tree. Compress and Decompress
// join a reader to a receiver with PumpReaderToReceiver, and Pack gives a sorted list of names to
// an ArchiveWriter and then calls Finish. Fixed random seeds make repeated runs of one build
// produce the same data. Standard exceptions travel up to main, which turns them into exit code 1.
void Generate(const char* path, long megabytes) {
    FileWritingPath file(FileLocation(path), FileWritingPath::Mode::CreateAlways);
    FileDataSink out(file, 0, WriteDurability::SurvivesCrash);
    out.Start();
    std::mt19937_64 random(42);
    std::string block;
    const std::size_t total = static_cast<std::size_t>(megabytes) << 20;
    for (std::size_t written = 0, round = 0; written < total; ++round) {
        block.clear();
        switch (round % 3) {
            case 0:  // log-like text
                while (block.size() < 65536) {
                    block += "2026-12-15 08:20:" + std::to_string(random() % 60) + " GET /site/" +
                             std::to_string(random() % 5000) + "/file" +
                             std::to_string(random() % 97) + ".bin 200 " +
                             std::to_string(random() % 1000000) + "\n";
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
                    // r is below 256, so on a little-endian machine only byte 6 varies and byte 7
                    // stays zero; the other bytes repeat in all 1024 records of the block.
                    std::memcpy(record + 6, &r, 2);
                    block.append(record, sizeof record);
                }
                break;
        }
        // Cuts the last block so that the file ends at exactly the requested size; text blocks
        // overshoot 65,536 by part of a line, so whole blocks need not add up to it. written never
        // passes total, which keeps the subtraction from wrapping.
        block.resize(std::min(block.size(), total - written));
        out.Receive(block.data(), block.data() + block.size());
        written += block.size();
    }
    out.Finish();
}

void Compress(const char* in, const char* outPath) {
    FileReadingPath input(FileLocation(in), FileShare::Read);
    FileReader reader(input, 0);
    FileWritingPath output(FileLocation(outPath), FileWritingPath::Mode::CreateAlways);
    CompressedFileWriter writer;
    writer.AttachFile(output, 0, WriteDurability::SurvivesCrash);
    PumpReaderToReceiver(reader, writer);
}

void Decompress(const char* in, const char* outPath) {
    FileReadingPath input(FileLocation(in), FileShare::Read);
    CompressedFileReader reader;
    // The input is opened before the output is created, so an exception here leaves an existing
    // output file untouched.
    reader.OpenFile(input);
    FileWritingPath output(FileLocation(outPath), FileWritingPath::Mode::CreateAlways);
    FileDataSink sink(output, 0, WriteDurability::SurvivesCrash);
    PumpReaderToReceiver(reader, sink);
}

void GenerateTree(const char* dir, long megabytes) {
    namespace fs = std::filesystem;
    std::mt19937 random(5);
    long made = 0;
    for (int i = 0; made < megabytes; ++i) {
        // 16 and 5 have no common factor, so the files spread over 80 folders before one repeats:
        // file 17 goes to site1/part2 and file 80 back to site0/part0.
        fs::path folder =
            fs::path(dir) / ("site" + std::to_string(i % 16)) / ("part" + std::to_string(i % 5));
        fs::create_directories(folder);
        long size = 1 + static_cast<long>(random() % 4);
        // At least 1 MB is left whenever the loop runs, so the clamp never gives zero; with 10
        // wanted and 8 made, a drawn 3 becomes 2.
        size = std::min(size, megabytes - made);
        Generate((folder / ("file" + std::to_string(i) + ".bin")).c_str(), size);
        made += size;
    }
}

// Adds the tree in byte-wise name order, folders before their contents.
void Pack(const char* dir, const char* outPath, ArchiveForm form) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        names.push_back(fs::relative(entry.path(), dir).string());
    }
    // Directory iteration has no fixed order. A folder's name is a prefix of the names below it
    // and so sorts first.
    std::sort(names.begin(), names.end());
    WindowsPlatform::FileWritingPath file(FileLocation(outPath),
                                          WindowsPlatform::FileWritingPath::Mode::CreateAlways);
    ArchiveWriter writer(file, form, MemberSizeLimit::Bits32, WriteDurability::SurvivesCrash);
    // Read once so that every AddPath call is given the same time.
    const TimeInterval time = GetCurrentSystemTime();
    for (const std::string& name : names)
        writer.AddPath(FileLocation((fs::path(dir) / name).string()), name, time);
    writer.Finish();
}

}  // namespace

// Argument counts must match exactly, and a fifth argument to pack must be the word plain;
// anything else prints the usage and returns 2.
int main(int argc, char** argv) {
    try {
        std::string_view command = argc > 1 ? argv[1] : "";
        if (command == "generate" && argc == 4) {
            Generate(argv[2], std::strtol(argv[3], nullptr, 10));
        } else if (command == "compress" && argc == 4) {
            Compress(argv[2], argv[3]);
        } else if (command == "decompress" && argc == 4) {
            Decompress(argv[2], argv[3]);
        } else if (command == "generate-tree" && argc == 4) {
            GenerateTree(argv[2], std::strtol(argv[3], nullptr, 10));
        } else if (command == "pack" &&
                   (argc == 4 || (argc == 5 && std::string_view(argv[4]) == "plain"))) {
            Pack(argv[2], argv[3], argc == 5 ? ArchiveForm::Plain : ArchiveForm::Compressed);
        } else {
            std::fprintf(stderr,
                         "usage: sc001_tool generate OUT MB | compress IN OUT | decompress IN OUT |"
                         " generate-tree DIR MB | pack DIR OUT [plain]\n");
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sc001_tool: %s\n", error.what());
        return 1;
    }
    return 0;
}
