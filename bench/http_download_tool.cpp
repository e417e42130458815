// Times DownloadToFile against `curl -s -o` on the same URLs of an in-process loopback
// content server: 1 GiB over HTTP and HTTPS, then 8 parallel downloads of 128 MiB
// against 8 parallel curl processes. Prints wall time, throughput, CPU time and the
// ratios (ours / curl's). Our CPU time is that of the downloading threads alone (the
// server shares the process); curl's is its processes' user and system time.
// Usage: http_download_tool [WORK_FOLDER]  (default: the system's temporary folder)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "net/curl/curl_startup.h"
#include "net/requester/download_to_file.h"
#include "testing/loopback_content_server.h"
#include "testing/test_certificates.h"
#include "testing/thread_processor_time.h"

// Runs each download case several times through both clients and keeps the lowest figures of each.
// TimeOurs starts a thread per URL and TimeCurl a process per URL; both return a Measurement,
// which main folds into a running best and hands to Report. The two servers live inside main's try
// block and must outlast every run, and the downloads folder is emptied after each turn so that
// both clients write new files. The certificate file stands outside that folder because the HTTPS
// turns keep needing it.
extern char** environ;

namespace {

constexpr std::uint64_t kLargeSize = 1ull << 30;
// Eight of these make 1024 MiB, as much as the single large file, so the throughput of all three
// cases can be compared directly.
constexpr std::uint64_t kParallelSize = 128ull << 20;
constexpr int kParallelCount = 8;
constexpr int kRounds = 3;

struct Measurement {
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double ThreadCPUSeconds() {
    return std::chrono::duration<double>(testing_support::ThreadProcessorTime()).count();
}

// Runs `count` downloads on threads of their own.
Measurement TimeOurs(const std::vector<std::string>& urls, const std::filesystem::path& folder,
                     const HTTPRequestOptions& options) {
    // Sized up front so that every thread writes its own element without a lock; the elements are
    // read only after the joins.
    std::vector<double> cpu(urls.size());
    std::vector<std::thread> threads;
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and stays alive until the joins below.
        threads.emplace_back([&, i] {
            double before = ThreadCPUSeconds();
            HTTPRequester requester;
            DownloadToFile(requester, urls[i],
                           FileLocation((folder / ("ours" + std::to_string(i))).string()),
                           WriteDurability::WorkingFile, options);
            cpu[i] = ThreadCPUSeconds() - before;
        });
    }
    for (std::thread& thread : threads) thread.join();
    Measurement result;
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (double seconds : cpu) result.cpuSeconds += seconds;
    return result;
}

// Runs `curl -s -o` for every URL at once.
Measurement TimeCurl(const std::vector<std::string>& urls, const std::filesystem::path& folder,
                     const std::string& caFile) {
    std::vector<pid_t> children;
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        std::vector<std::string> args = {"curl", "-s", "-o",
                                         (folder / ("curl" + std::to_string(i))).string()};
        if (!caFile.empty()) args.insert(args.end(), {"--cacert", caFile});
        args.push_back(urls[i]);
        std::vector<char*> argv;
        // The pointers are taken after the last push_back, since growing args would move its
        // strings and could leave them dangling. The array must end in a null pointer.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        // The child gets this process's environment, and curl is looked up in PATH. The function
        // returns an error number instead of setting errno, so any nonzero result means the start
        // failed.
        if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start curl");
        children.push_back(child);
    }
    Measurement result;
    for (pid_t child : children) {
        int status = 0;
        rusage usage{};
        // wait4 also reports the resources used by that one child, which waitpid would not. A
        // signal or a nonzero exit code counts as failure, so a curl that gave up early is not
        // taken for a fast one.
        if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            throw std::runtime_error("curl failed");
        result.cpuSeconds += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    }
    // Read after the last child has been reaped, so the slowest process sets the wall time
    // whatever the order of finishing.
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// Both clients moved the same bytes, so the throughput ratio reduces to curl's wall time over ours
// and above 1 means ours is faster, while a cpu ratio below 1 means ours uses less. With 1024 MiB
// in 0.50 s against 0.80 s the line shows 2048.0 and 1280.0 MiB/s and 1.60x.
void Report(const char* name, std::uint64_t totalBytes, const Measurement& ours,
            const Measurement& curl) {
    double mib = static_cast<double>(totalBytes) / (1 << 20);
    std::printf(
        "%-28s ours %7.2f s %8.1f MiB/s cpu %6.2f s | curl %7.2f s %8.1f MiB/s cpu %6.2f s"
        " | throughput %.2fx cpu %.2fx\n",
        name, ours.wallSeconds, mib / ours.wallSeconds, ours.cpuSeconds, curl.wallSeconds,
        mib / curl.wallSeconds, curl.cpuSeconds, curl.wallSeconds / ours.wallSeconds,
        ours.cpuSeconds / curl.cpuSeconds);
}

void Clear(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    fs::path folder = base / ("ferrio_http_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    try {
        InitializeCrypto(CryptoMode::Normal);
        StartCurl();
        using namespace testing_support;
        TestCertificate authority = MakeTestAuthority({.commonName = "Ferrio Bench CA"});
        TestCertificate serverCertificate = IssueTestCertificate(
            authority, {.commonName = "127.0.0.1", .ipAddresses = {"127.0.0.1"}});
        std::string caFile = (folder / "ca.pem").string();
        WriteCertificatePEMFile(caFile, authority.certificate.get());
        LoopbackContentServer plain;
        LoopbackContentServer secure(
            TlsIdentity{CertificatePEM(serverCertificate.certificate.get()),
                        PrivateKeyPEM(serverCertificate.key.get())});
        plain.ServeGenerated("/large", kLargeSize);
        secure.ServeGenerated("/large", kLargeSize);
        plain.ServeGenerated("/part", kParallelSize);

        HTTPRequestOptions options;
        options.caFile = FileLocation(caFile);
        fs::path downloads = folder / "downloads";
        fs::create_directories(downloads);

        struct Run {
            const char* name;
            std::vector<std::string> urls;
            std::string caFile;
            std::uint64_t bytes;
        };
        // An empty caFile makes TimeCurl leave out --cacert. The parallel case repeats one URL
        // eight times; the output files stay apart by their index, ours0 to ours7 or curl0 to
        // curl7.
        const Run runs[] = {
            {"1 GiB over HTTP", {plain.Url("/large")}, "", kLargeSize},
            {"1 GiB over HTTPS", {secure.Url("/large")}, caFile, kLargeSize},
            {"8 x 128 MiB over HTTP", std::vector<std::string>(kParallelCount, plain.Url("/part")),
             "", kParallelSize * kParallelCount},
        };
        for (const Run& run : runs) {
            // Best of three rounds, alternating which goes first, since the machine is
            // shared and the second writer of a large file may meet the first's writeback.
            Measurement ours{1e9, 1e9};
            Measurement curl{1e9, 1e9};
            for (int round = 0; round < kRounds; ++round) {
                for (int turn = 0; turn < 2; ++turn) {
                    // Rounds 0 and 2 run ours first and round 1 runs curl first: there, turn 0
                    // gives 1 % 2 = 1 and so curl.
                    bool oursNow = (round + turn) % 2 == 0;
                    Measurement m = oursNow ? TimeOurs(run.urls, downloads, options)
                                            : TimeCurl(run.urls, downloads, run.caFile);
                    Clear(downloads);
                    Measurement& best = oursNow ? ours : curl;
                    // Wall and CPU time are minimised separately, so the two reported figures may
                    // come from different rounds.
                    best.wallSeconds = std::min(best.wallSeconds, m.wallSeconds);
                    best.cpuSeconds = std::min(best.cpuSeconds, m.cpuSeconds);
                }
            }
            Report(run.name, run.bytes, ours, curl);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "http_download_tool: %s\n", e.what());
        fs::remove_all(folder);
        return 1;
    }
    fs::remove_all(folder);
    return 0;
}
