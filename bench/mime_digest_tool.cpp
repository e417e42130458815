// The digest timing tool: "generate FILE MEGABYTES" writes a synthetic digest, "split
// FILE" reads one through the MIME toolkit and prints its message and line counts.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "mime_digest.h"

namespace {

int Generate(const char* path, long megabytes) {
    std::string digest = mime_bench::MakeDigest(static_cast<std::size_t>(megabytes) << 20);
    std::FILE* file = std::fopen(path, "wb");
    // fclose is checked too, since buffered bytes may reach the file only then.
    if (file == nullptr || std::fwrite(digest.data(), 1, digest.size(), file) != digest.size() ||
        std::fclose(file) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}

int Split(const char* path) {
    int fd = open(path, O_RDONLY);
    if (fd < 0) {
        std::perror(path);
        return 1;
    }
    mime_bench::DigestReader reader;
    DataReceiver& input = reader.Input();
    std::vector<char> block(64 << 10);
    input.Start();
    // A short read is fine because only count bytes are passed on; zero is the end of the file.
    for (ssize_t count; (count = read(fd, block.data(), block.size())) != 0;) {
        if (count < 0) {
            std::perror(path);
            return 1;
        }
        input.Receive(block.data(), block.data() + count);
    }
    input.Finish();
    close(fd);
    std::printf("%llu messages, %llu body lines\n",
                static_cast<unsigned long long>(reader.counter.messages),
                static_cast<unsigned long long>(reader.counter.body.lines));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "generate" && argc == 4)
        return Generate(argv[2], std::strtol(argv[3], nullptr, 10));
    if (command == "split" && argc == 3) return Split(argv[2]);
    std::fprintf(stderr, "usage: mime_digest_tool generate FILE MEGABYTES | split FILE\n");
    return 2;
}
