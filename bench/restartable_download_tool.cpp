// Times the restartable download handler over the HTTP client over sockets against
// DownloadToFile (libcurl) on the same 1 GiB URL of an in-process loopback content
// server, best of three rounds each, alternating which goes first. The handler writes
// the temporary file and the SHA-256 of every 10,000-byte block, then moves the file
// into place; DownloadToFile writes a temporary file and replaces the target. After each
// timed run, outside the timing, the file's bytes are checked against the server's. Prints
// both throughputs and their ratio (handler / DownloadToFile).
// Usage: restartable_download_tool [WORK_FOLDER]  (default: the system's temporary folder)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "crypto/startup/crypto_startup.h"
#include "net/curl/curl_startup.h"
#include "net/requester/download_to_file.h"
#include "net/restartable/http_restartable_handler.h"
#include "net/socketclient/http_socket_client.h"
#include "testing/generated_bytes.h"
#include "testing/loopback_content_server.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSize = 1ull << 30;
constexpr int kRounds = 3;
constexpr TimeInterval kTimeout = 30'000'000;

double TimeSeconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Outside the timed runs: the file holds exactly the bytes the server generated.
void RequireContent(const fs::path& file) {
    if (fs::file_size(file) != kSize) throw std::runtime_error("incomplete download");
    if (testing_support::FirstGeneratedFileMismatch(file.string())) {
        throw std::runtime_error("wrong bytes in " + file.string());
    }
}

void DownloadRestartable(const std::string& url, const fs::path& jobFolder) {
    static const DownloadItem item(url, std::to_string(kSize), "", "large", ItemWanted::Yes,
                                   ItemIdentity::ByOrdinal, 1, ItemSkipping::No);
    HttpRestartableHandler handler({});
    handler.Setup(item, url, FileLocation(jobFolder.string()), "large", 1, {}, {});
    if (!handler.PrepareResume()) throw std::runtime_error("target left from an earlier run");
    HttpConnectionSettings settings;
    SendHTTPRequest(handler, settings, kTimeout, CertificateHandling::Full);
    handler.CloseFiles();
    if (!handler.IsFinished()) throw std::runtime_error("transfer did not finish");
}

void DownloadWithCurl(const std::string& url, const fs::path& folder) {
    HTTPRequester requester;
    DownloadToFile(requester, url, FileLocation((folder / "curl").string()),
                   WriteDurability::WorkingFile, HTTPRequestOptions{});
}

void Clear(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path folder = base / ("ferrio_restartable_bench_" + std::to_string(getpid()));
    const fs::path jobFolder = folder / "1";
    try {
        InitializeCrypto(CryptoMode::Normal);
        StartCurl();
        testing_support::LoopbackContentServer server;
        // A 200 with the whole body: the handler's "Range: bytes=0-" starts at zero anyway.
        server.ServeGenerated("/large", kSize);
        const std::string url = server.Url("/large");

        double handlerSeconds = 1e9;
        double curlSeconds = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                fs::create_directories(jobFolder);
                if ((round + turn) % 2 == 0) {
                    handlerSeconds = std::min(
                        handlerSeconds, TimeSeconds([&] { DownloadRestartable(url, jobFolder); }));
                    RequireContent(jobFolder / "large");
                    if (fs::exists(jobFolder / "large_hash")) {
                        throw std::runtime_error("hash file left behind");
                    }
                } else {
                    curlSeconds =
                        std::min(curlSeconds, TimeSeconds([&] { DownloadWithCurl(url, folder); }));
                    RequireContent(folder / "curl");
                }
                Clear(folder);
            }
        }
        const double mib = static_cast<double>(kSize) / (1 << 20);
        std::printf("1 GiB over loopback HTTP, best of %d\n", kRounds);
        std::printf("restartable handler (sockets) %7.2f s %8.1f MiB/s\n", handlerSeconds,
                    mib / handlerSeconds);
        std::printf("DownloadToFile (libcurl)      %7.2f s %8.1f MiB/s\n", curlSeconds,
                    mib / curlSeconds);
        std::printf("ratio (handler / DownloadToFile) %.2fx\n", curlSeconds / handlerSeconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "restartable_download_tool: %s\n", e.what());
        fs::remove_all(folder);
        return 1;
    }
    fs::remove_all(folder);
    return 0;
}
