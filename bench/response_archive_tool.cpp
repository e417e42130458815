// Packs a folder of mirror archives into a response archive the way the exchange does,
// so that bench/compare_response_with_tar.sh can time it against tar on the same folder.
//   response_archive_tool FOLDER RESPONSE [TEMPORARY_ROOT]
#include <cstdio>
#include <optional>

#include "foundation/base/debuggable_exception.h"
#include "tool/exchange/response_archive.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER RESPONSE [TEMPORARY_ROOT]\n", argv[0]);
        return 2;
    }
    try {
        const std::optional<FileLocation> temporaryRoot =
            argc == 4 ? std::optional<FileLocation>(FileLocation(argv[3])) : std::nullopt;
        WriteResponseArchive(FileLocation(argv[1]), FileLocation(argv[2]), temporaryRoot,
                             ResponseMessages::Quiet);
    } catch (const DebuggableException& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
