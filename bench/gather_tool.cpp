// The programs that bench/compare_gather_with_curl.sh times:
//   gather_tool serve MB FILE_KB      serves a site of MB megabytes in files of FILE_KB
//                                     kilobytes from a loopback content server, prints the
//                                     gather URL and the full-site URL, one a line, and
//                                     runs until SIGTERM or SIGINT;
//   gather_tool gather URL ARCHIVES TEMP   gathers the site into ARCHIVES (temporary files
//                                     in TEMP) with MakeMirrorArchive;
//   gather_tool extract ARCHIVE FOLDER     extracts a member archive with our extraction.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/stop_signals.h"
#include "crypto/startup/crypto_startup.h"
#include "data/archive/archive_extraction.h"
#include "foundation/errors/describe_exception.h"
#include "testing/content_site_fixture.h"
#include "testing/generated_bytes.h"
#include "testing/loopback_content_server.h"
#include "tool/gather/make_mirror_archive.h"

namespace {

class NoProxy : public ProxyInfo {
public:
    std::string GetProxyHost() const override { return {}; }
    std::string GetProxyUser() const override { return {}; }
    std::string GetProxyPassword() const override { return {}; }
    std::uint32_t GetProxyPort() const override { return 0; }
    std::string GetProxyAuthMethods() const override { return {}; }
    std::string GetProxyExceptionList() const override { return {}; }
    bool UseProxyForDownstream() const override { return false; }
    bool UseProxySecureTunnel() const override { return false; }
};

int Serve(std::uint64_t megabytes, std::uint64_t fileKilobytes) {
    const StopSignals stop;

    testing_support::LoopbackContentServer server;
    testing_support::ContentSiteFixture sites(server);
    {
        testing_support::ContentSite site{.path = "/benchsite", .version = 2};
        const std::uint64_t fileSize = fileKilobytes * 1024;
        const std::uint64_t count = megabytes * 1024 * 1024 / fileSize;
        for (std::uint64_t i = 0; i < count; ++i) {
            site.files.push_back({"folder" + std::to_string(i % 16) + "/file" + std::to_string(i),
                                  testing_support::GeneratedBytes(i * fileSize, fileSize)});
        }
        sites.Publish(site);
        std::printf("%s\n%s\n", server.Url(site.path).c_str(),
                    server.Url(FullSitePathOf(site)).c_str());
        std::fflush(stdout);
    }
    stop.Wait();
    return 0;
}

int Gather(const std::string& url, const std::string& archives, const std::string& temp) {
    InitializeCrypto(CryptoMode::Normal);
    Interruptor interruptor;
    std::uint32_t version = 0;
    const NoProxy proxy;
    // Set apart: g++ 12 at -O3 takes the unset HTTPS settings of the designated form for
    // uninitialised.
    GatherSettings settings{.proxy = proxy};
    settings.temporaryRoot = FileLocation(temp);
    MakeMirrorArchive(version, "benchsite", url, settings, nullptr, FileLocation(archives),
                      interruptor, 0);
    return version == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "serve" && argc == 4) {
            return Serve(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10));
        }
        if (mode == "gather" && argc == 5) return Gather(argv[2], argv[3], argv[4]);
        if (mode == "extract" && argc == 4) {
            // As the gather extracts: into a working folder, never flushed.
            ExtractArchiveFile(FileLocation(argv[2]), FileLocation(argv[3]), 0,
                               WriteDurability::WorkingFile);
            return 0;
        }
    } catch (...) {
        std::fprintf(stderr, "gather_tool: %s\n", DescribeCurrentException().c_str());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: gather_tool serve MB FILE_KB | gather URL ARCHIVES TEMP | extract "
                 "ARCHIVE FOLDER\n");
    return 2;
}
