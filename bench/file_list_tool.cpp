// Writes a synthetic site file list and reads it through Ferrio's file-list reader, so
// that bench/compare_file_list_with_grep.sh can time the reading against grep over the
// same bytes.
//   file_list_tool generate OUT ENTRIES   a multipart/x-directory2 list, about 420 bytes an entry
//   file_list_tool read IN                 reads it; prints the entry count and peak memory
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "crypto/filelists/file_list_reading.h"
#include "data/files/file_data_sink.h"
#include "data/files/file_paths.h"

namespace {

// Lower-case hex of a number, repeated to the length.
std::string Hex(unsigned long long value, std::size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(digits[(value >> ((i * 4) % 60)) & 15]);
        if (i % 15 == 14) value = value * 6364136223846793005ULL + 1442695040888963407ULL;
    }
    return text;
}

void Generate(const char* path, long entries) {
    using WindowsPlatform::FileWritingPath;
    FileWritingPath file(FileLocation(path), FileWritingPath::Mode::CreateAlways);
    FileDataSink sink(file, 0, WriteDurability::SurvivesCrash);
    DataReceiver& out = sink;
    out.Start();
    out.Receive(
        "Content-Type: multipart/x-directory2; boundary=\"list-boundary\"\r\n"
        "Version: 5\r\nSource-Versions: 5,0,5\r\n"
        "FullSiteURL: http://download.content.example/site/patches.full\r\n"
        "SiteDiffBaseURL: http://download.content.example/site/diff/\r\nSiteDiffList: 1111\r\n"
        "\r\n");
    std::string part;
    for (long i = 0; i < entries; ++i) {
        const std::string id = std::to_string(1000000 + i);
        const std::string name = "windows10.0-kb" + id + "-x64_" + Hex(i + 1, 16) + ".cab";
        part = "--list-boundary\r\n\r\nType: FILE\r\nName: updates/kb" + id + "/" + name +
               "\r\nURL: http://download.content.example/c/msdownload/update/software/secu/"
               "2026/12/" +
               name + "\r\nSize: " + std::to_string(100000 + i * 37) +
               "\r\nSHA1: " + Hex(i * 7 + 3, 40) + "\r\nHashInfo: sha256," + Hex(i * 11 + 5, 64) +
               "\r\nModified: Tue, 15 Dec 2026 08:20:00 +0000\r\n"
               "Creation-Versions: 1,0,3\r\nModification-Versions: 2,0,3\r\n";
        out.Receive(part);
    }
    out.Receive("--list-boundary--\r\n");
    out.Finish();
}

int Read(const char* path) {
    STDFileList list;
    FileListHeader header;
    ReadFileList(FileLocation(path), 4, list, header);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("entries=%zu peak_kb=%ld\n", list.Entries().size(), usage.ru_maxrss);
    return list.Entries().empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "generate" && argc == 4) {
        Generate(argv[2], std::strtol(argv[3], nullptr, 10));
        return 0;
    }
    if (command == "read" && argc == 3) return Read(argv[2]);
    std::fprintf(stderr, "usage: file_list_tool generate OUT ENTRIES | read IN\n");
    return 2;
}
