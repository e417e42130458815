#include "history/downloadloop/fr_download_request_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crypto/digests/hash_receiver.h"
#include "crypto/startup/crypto_startup.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_call_faults.h"
#include "foundation/platform/file_system_calls.h"
#include "testing/captured_stream.h"
#include "testing/file_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Sha256Hex(const std::string& bytes) {
    return HashBytes(bytes.data(), bytes.data() + bytes.size(), EVP_sha256()).ToHexString();
}

// A body of size bytes that differs for every seed.
std::string Body(std::size_t size, std::size_t seed) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 31 + seed * 7) % 251);
    return body;
}

// Whether the text holds the line whole, between line breaks or at its start.
bool ContainsLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The loop's console as text that a server thread can wait for: a stream whose writes
// land in a string under a lock (fopencookie), each one waking the waiters.
class WatchedConsole {
public:
    WatchedConsole() = default;
    ~WatchedConsole() { std::fclose(stream_); }
    WatchedConsole(const WatchedConsole&) = delete;
    WatchedConsole& operator=(const WatchedConsole&) = delete;

    std::FILE* Get() const { return stream_; }
    std::string Text() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    // False when the line was not written within the limit.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds limit) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return written_.wait_for(lock, limit, [&] { return ContainsLine(text_, line); });
    }

private:
    static ssize_t Write(void* cookie, const char* bytes, std::size_t size) {
        auto* console = static_cast<WatchedConsole*>(cookie);
        std::lock_guard<std::mutex> lock(console->mutex_);
        console->text_.append(bytes, size);
        console->written_.notify_all();
        return static_cast<ssize_t>(size);
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable written_;
    std::string text_;
    std::FILE* stream_ = fopencookie(this, "w", {nullptr, &Write, nullptr, nullptr});
};

struct LoopSetup {
    std::int32_t simultaneous = 2;
    HTTPSMode https = HTTPSMode::Never;
    std::uint32_t timeoutSeconds = 30;
};

class DownloadLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeCrypto(CryptoMode::Normal); }

    // A record flagged for download whose URL is the path on the server; the hash names
    // the body unless given.
    UrlRecord& AddRecord(std::string_view path, const std::string& body, std::string size = {},
                         std::string hash = {}) {
        if (size.empty()) size = std::to_string(body.size());
        if (hash.empty()) hash = Sha256Hex(body);
        UrlRecord& record =
            urls_.Store(DownloadKind::Automatic,
                        UrlRecord(server_.Url(path), size, "sha256", hash, RecordChange::Clean,
                                  std::nullopt, DownloadState::NotDownloaded));
        record.DownloadFlag = "Y";
        return record;
    }

    // Serves count different files of size bytes at "/f0", "/f1"... and flags their
    // records.
    void ServeFlaggedFiles(std::size_t count, std::size_t size) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::string body = Body(size, i);
            const std::string path = "/f" + std::to_string(i);
            server_.ServeBytes(path, body);
            AddRecord(path, body);
        }
    }

    std::unique_ptr<FRDownloadRequestManager> MakeLoop(LoopSetup setup = {}) {
        HTTPSConfig https;
        https.mode = setup.https;
        return std::make_unique<FRDownloadRequestManager>(
            FileLocation(cacheFolder_.Path().string()),
            FileLocation(databaseFolder_.Join("FerrioCache.db")), ServerProxyInfo(), https,
            setup.simultaneous, setup.timeoutSeconds, urls_, log_);
    }

    void Download(LoopSetup setup = {}) { MakeLoop(setup)->DoDownload(); }

    std::set<std::string> CacheNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(cacheFolder_.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    bool HasLine(const std::string& line) const { return ContainsLine(console_.Text(), line); }

    // Before the server: its threads may wait for the console until they are joined.
    WatchedConsole console_;
    testing_support::LoopbackContentServer server_;
    testing_support::ScratchDirectory cacheFolder_;
    testing_support::ScratchDirectory databaseFolder_;
    FRUrlMapManager urls_;
    ToolLogger log_{console_.Get(), console_.Get()};
};

TEST_F(DownloadLoopTest, TheSimultaneousCountBoundsTheTransfersAndEveryFileLandsUnderItsDigest) {
    struct Case {
        const char* name;
        std::int32_t simultaneous;
        std::size_t files;
        std::size_t fileSize;
        std::size_t lowestPeak;
    };
    const Case cases[] = {
        {"four at once", 4, 20, std::size_t{1} << 20, 2},
        {"one after the other", 1, 3, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LoopbackContentServer server;
        testing_support::ScratchDirectory cache;
        FRUrlMapManager urls;
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        std::set<std::string> expectedNames;
        for (std::size_t i = 0; i < c.files; ++i) {
            const std::string body = Body(c.fileSize, i);
            const std::string path = "/f" + std::to_string(i);
            // Held a little; where jobs may overlap, the first answer also waits until
            // another request arrived while it was held, so that two of them do.
            if (i == 0 && c.lowestPeak > 1) {
                server.ServeChosenBytes(
                    path,
                    [&server, body](const testing_support::RecordedRequest&) {
                        const std::size_t earlier = server.Requests().size();
                        EXPECT_TRUE(server.WaitForRequests(
                            [earlier](const auto& seen) { return seen.size() > earlier; }, 1min));
                        return body;
                    },
                    {.delay = 100ms});
            } else {
                server.ServeBytes(path, body, {.delay = 100ms});
            }
            expectedNames.insert(Sha256Hex(body));
            UrlRecord& record = urls.Store(
                DownloadKind::Automatic,
                UrlRecord(server.Url(path), std::to_string(body.size()), "sha256", Sha256Hex(body),
                          RecordChange::Clean, std::nullopt, DownloadState::NotDownloaded));
            record.DownloadFlag = "Y";
        }
        {
            FRDownloadRequestManager loop(
                FileLocation(cache.Path().string()),
                FileLocation(databaseFolder_.Join(std::string(c.name) + ".db")), ServerProxyInfo(),
                HTTPSConfig{HTTPSMode::Never, {}}, c.simultaneous, 30, urls, log);
            loop.DoDownload();
            EXPECT_EQ(loop.GetSuccessCount(), c.files);
        }
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(cache.Path())) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, expectedNames) << "no job folder may be left";
        EXPECT_NE(console.Text().find("Download operation completed. " + std::to_string(c.files) +
                                      " success, 0 failed.\n"),
                  std::string::npos)
            << console.Text();
        for (const auto& [key, record] : urls.Automatic()) {
            EXPECT_TRUE(record.Downloaded) << key;
            EXPECT_TRUE(record.DownloadTime.has_value()) << key;
            EXPECT_TRUE(record.Dirty) << key;
        }
        EXPECT_TRUE(urls.IsModified());
        EXPECT_LE(server.PeakResponsesInFlight(), static_cast<std::size_t>(c.simultaneous));
        EXPECT_GE(server.PeakResponsesInFlight(), c.lowestPeak);
    }
}

TEST_F(DownloadLoopTest, AFailedFileIsNamedCountedAndLeftOutOfTheCache) {
    const std::string body = Body(5000, 1);
    const std::string other = Body(5000, 2);
    struct Case {
        const char* name;
        std::function<void(testing_support::LoopbackContentServer&)> serve;
        std::string size;  // empty: the body's size
        std::uint32_t timeoutSeconds;
        std::string reason;  // after the URL the line names
    };
    const Case cases[] = {
        {"not found", [](auto&) {}, "", 30,
         "Error detected during download. Error=HTTP: 404 Not Found "},
        {"other bytes than the record names",
         [&](auto& server) { server.ServeBytes("/file", other); }, "", 30,
         "Downloaded file does not match: sha256 " + Sha256Hex(other) + " instead of " +
             Sha256Hex(body)},
        {"fewer bytes than the record names",
         [&](auto& server) { server.ServeBytes("/file", body.substr(1)); }, "", 30,
         "Downloaded file does not match: size 4999 instead of 5000"},
        {"a size beyond 32 bits", [&](auto& server) { server.ServeBytes("/file", body); },
         "4294967296", 30, "Downloaded file does not match: size 5000 instead of 4294967296"},
        {"a size that is no number", [&](auto& server) { server.ServeBytes("/file", body); }, "5k",
         30, "The file size 5k is not a decimal number below 2^64."},
        {"a size beyond 64 bits", [&](auto& server) { server.ServeBytes("/file", body); },
         "18446744073709551616", 30,
         "The file size 18446744073709551616 is not a decimal number below "
         "2^64."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LoopbackContentServer server;
        testing_support::ScratchDirectory cache;
        FRUrlMapManager urls;
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        c.serve(server);
        UrlRecord& record =
            urls.Store(DownloadKind::Automatic,
                       UrlRecord(server.Url("/file"), c.size.empty() ? "5000" : c.size, "sha256",
                                 Sha256Hex(body), RecordChange::Clean, std::nullopt,
                                 DownloadState::NotDownloaded));
        record.DownloadFlag = "Y";
        {
            FRDownloadRequestManager loop(
                FileLocation(cache.Path().string()),
                FileLocation(databaseFolder_.Join(std::string(c.name) + ".db")), ServerProxyInfo(),
                HTTPSConfig{HTTPSMode::Never, {}}, 2, c.timeoutSeconds, urls, log);
            loop.DoDownload();
            EXPECT_EQ(loop.GetFailureCount(), 1u);
        }
        const std::string text = "\n" + console.Text();
        const std::string expectedLine =
            "ERROR: *FAILED 1 : " + server.Url("/file") + " : " + c.reason;
        EXPECT_NE(text.find("\n" + expectedLine + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nDownload operation completed. 0 success, 1 failed.\n"),
                  std::string::npos)
            << text;
        for (const auto& entry : fs::directory_iterator(cache.Path())) {
            EXPECT_TRUE(entry.is_directory()) << "a file in the cache: " << entry.path();
        }
        const UrlRecord& after = urls.Automatic().begin()->second;
        EXPECT_FALSE(after.Downloaded);
        EXPECT_FALSE(after.DownloadTime.has_value());
    }
}

// A cache disk that refuses what a download writes fails that file alone, with the reason
// in words on its line: a full disk has no room for the "failed" file that would tell it.
TEST_F(DownloadLoopTest, AFileTheCacheDiskRefusesFailsWithTheReasonInWords) {
    const std::string folder = cacheFolder_.Path().string();
    struct Case {
        const char* name;
        const char* call;
        int error;
        const char* pathPart;
        std::string reason;
    };
    const Case cases[] = {
        {"a full disk under the body", "PWrite", ENOSPC, "",
         "The cache disk is full: the file could not be written in the cache folder " + folder +
             "."},
        {"a used-up quota under the body", "PWrite", EDQUOT, "",
         "The cache disk is full: the file could not be written in the cache folder " + folder +
             "."},
        {"a device that fails the body", "PWrite", EIO, "",
         "The file could not be written in the cache folder " + folder +
             ": The system cannot write to the specified device."},
        {"a full disk where the job folder is made", "MkDir", ENOSPC, "",
         "The cache disk is full: the job folder " + folder + "/1 could not be made."},
        // The staging folder takes the last job number.
        {"a full disk where the download is staged", "MkDir", ENOSPC, "/18446744073709551615",
         "The cache disk is full: the file could not be moved into the cache folder " + folder +
             "."},
    };
    const std::string body = Body(5000, 1);
    server_.ServeBytes("/file", body);
    AddRecord("/file", body);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t consoleBefore = console_.Text().size();
        testing_support::FileCallFaults faults;
        faults.Fail(c.call, {c.error, -1, c.pathPart});
        {
            const WindowsPlatform::ScopedFileSystemCalls installed(faults);
            Download();
        }
        const std::string console = console_.Text().substr(consoleBefore);
        EXPECT_TRUE(
            ContainsLine(console, "ERROR: *FAILED 1 : " + server_.Url("/file") + " : " + c.reason))
            << console;
        EXPECT_TRUE(ContainsLine(console, "Download operation completed. 0 success, 1 failed."))
            << console;
        EXPECT_FALSE(urls_.Automatic().begin()->second.Downloaded);
    }
}

// Deletes each download just before its move to the staging folder, as if something else
// had taken it from its job folder.
class VanishingDownloads : public WindowsPlatform::FileSystemCalls {
public:
    int RenameNoReplace(const char* from, const char* to) override {
        if (fs::path(to).filename().string().starts_with("__d")) ::unlink(from);
        return FileSystemCalls::RenameNoReplace(from, to);
    }
};

TEST_F(DownloadLoopTest, ADownloadGoneBeforeItsStagingFailsAloneAsMissing) {
    ServeFlaggedFiles(2, 1000);
    VanishingDownloads calls;
    {
        const WindowsPlatform::ScopedFileSystemCalls installed(calls);
        Download({.simultaneous = 1});
    }
    // Each file fails under its own job number and URL, in the order of their records.
    const auto failed = [this](const char* id, const char* path) {
        return HasLine("ERROR: *FAILED " + std::string(id) + " : " + server_.Url(path) +
                       " : Downloaded file is missing.");
    };
    EXPECT_TRUE((failed("1", "/f0") && failed("2", "/f1")) ||
                (failed("1", "/f1") && failed("2", "/f0")))
        << console_.Text();
    EXPECT_TRUE(HasLine("Download operation completed. 0 success, 2 failed.")) << console_.Text();
    EXPECT_TRUE(CacheNames().empty());
}

TEST_F(DownloadLoopTest, AStalledTransferFailsByItsTimeOut) {
    server_.ServeStall("/file", 5000, 100);
    AddRecord("/file", Body(5000, 1));
    const auto start = std::chrono::steady_clock::now();
    Download({.timeoutSeconds = 2});
    // The stall lasts until the client lets go: the short time-out ended it, well before
    // the default one could.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(LoopSetup{}.timeoutSeconds));
    EXPECT_TRUE(HasLine("Waiting download to complete. 1 downloads remaining.")) << console_.Text();
    EXPECT_NE(console_.Text().find("ERROR: *FAILED 1 : " + server_.Url("/file") +
                                   " : Error detected during download."),
              std::string::npos)
        << console_.Text();
    EXPECT_TRUE(HasLine("Download operation completed. 0 success, 1 failed.")) << console_.Text();
}

TEST_F(DownloadLoopTest, OnlyFlaggedFilesNotYetDownloadedAreFetched) {
    const std::string wanted = Body(100, 1);
    server_.ServeBytes("/wanted", wanted);
    server_.ServeBytes("/done", Body(100, 2));
    server_.ServeBytes("/unflagged", Body(100, 3));
    AddRecord("/wanted", wanted);
    AddRecord("/done", Body(100, 2)).Downloaded = true;
    AddRecord("/unflagged", Body(100, 3)).DownloadFlag = "N";
    Download();
    EXPECT_EQ(server_.Requests().size(), 1u);
    EXPECT_EQ(CacheNames(), std::set<std::string>{Sha256Hex(wanted)});
    EXPECT_TRUE(HasLine("SUCCESS 1 : " + Sha256Hex(wanted))) << console_.Text();
    EXPECT_TRUE(HasLine("Download operation completed. 1 success, 0 failed.")) << console_.Text();
}

TEST_F(DownloadLoopTest, TheWaitingLineComesWhenTheCountDropsAndTheWaitEndsWithEachJob) {
    // Three jobs that end some way apart: each collection wakes the loop and prints the
    // smaller count once; a loop that did not sleep would repeat a line every few rounds.
    // No answer leaves before the loop waits for all three, so none is collected earlier.
    for (int i = 0; i < 3; ++i) {
        const std::string body = Body(100, static_cast<std::size_t>(i));
        const std::string path = "/f" + std::to_string(i);
        server_.ServeChosenBytes(
            path,
            [this, body](const testing_support::RecordedRequest&) {
                EXPECT_TRUE(console_.WaitForLine(
                    "Waiting download to complete. 3 downloads remaining.", 1min));
                return body;
            },
            {.delay = std::chrono::milliseconds(400 * (i + 1))});
        AddRecord(path, body);
    }
    Download({.simultaneous = 3});
    std::vector<std::string> waitingLines;
    std::istringstream lines(console_.Text());
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Waiting")) waitingLines.push_back(line);
    }
    EXPECT_EQ(waitingLines,
              (std::vector<std::string>{"Waiting download to complete. 3 downloads remaining.",
                                        "Waiting download to complete. 2 downloads remaining.",
                                        "Waiting download to complete. 1 downloads remaining."}))
        << console_.Text();
    EXPECT_TRUE(HasLine("Download operation completed. 3 success, 0 failed.")) << console_.Text();
}

TEST_F(DownloadLoopTest, NothingFlaggedGivesAnEmptySummary) {
    AddRecord("/file", "x").DownloadFlag = "N";
    Download();
    EXPECT_EQ(console_.Text(), "Download operation completed. 0 success, 0 failed.\n");
}

TEST_F(DownloadLoopTest, AFolderNamedLikeAJobIdIsDeletedOnlyWhenFerrioMadeIt) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        bool survives;
        std::string expectedSuccess;
    };
    const Case cases[] = {
        {"a job folder left by an earlier run", {"failed", "__dsha256_00"}, false, "SUCCESS 1"},
        {"a user's folder", {"notes.txt"}, true, "SUCCESS 2"},
    };
    const std::string body = Body(300, 1);
    server_.ServeBytes("/file", body);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDirectory cache;
        FRUrlMapManager urls;
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        UrlRecord& record =
            urls.Store(DownloadKind::Automatic,
                       UrlRecord(server_.Url("/file"), "300", "sha256", Sha256Hex(body),
                                 RecordChange::Clean, std::nullopt, DownloadState::NotDownloaded));
        record.DownloadFlag = "Y";
        {
            FRDownloadRequestManager loop(
                FileLocation(cache.Path().string()),
                FileLocation(databaseFolder_.Join(std::string(c.name) + ".db")), ServerProxyInfo(),
                HTTPSConfig{HTTPSMode::Never, {}}, 2, 30, urls, log);
            // Made after the constructor, which clears Ferrio's leftovers itself.
            fs::create_directory(cache.Path() / "1");
            for (const std::string& name : c.files) {
                testing_support::WriteBytes((cache.Path() / "1" / name).string(), "x");
            }
            loop.DoDownload();
        }
        EXPECT_EQ(fs::exists(cache.Path() / "1" / c.files.front()), c.survives);
        EXPECT_TRUE(fs::exists(cache.Path() / Sha256Hex(body)));
        EXPECT_NE(console.Text().find(c.expectedSuccess + " : "), std::string::npos)
            << console.Text();
        EXPECT_NE(console.Text().find("Download operation completed. 1 success, 0 failed."),
                  std::string::npos)
            << console.Text();
    }
}

TEST_F(DownloadLoopTest, ConstructionClearsOnlyFerriosLeftoverJobFolders) {
    fs::create_directory(cacheFolder_.Path() / "3");
    testing_support::WriteBytes((cacheFolder_.Path() / "3" / "cor1A.TMP").string(), "part");
    fs::create_directory(cacheFolder_.Path() / "4");
    testing_support::WriteBytes((cacheFolder_.Path() / "4" / "mine").string(), "x");
    fs::create_directory(cacheFolder_.Path() / "album");
    testing_support::WriteBytes((cacheFolder_.Path() / "5").string(), "a user's file");
    (void)MakeLoop();
    EXPECT_EQ(CacheNames(), (std::set<std::string>{"4", "5", "album"}));
}

TEST_F(DownloadLoopTest, TheAnnouncementFollowsTheHttpsModeAndGivesWholeMebibytes) {
    struct Case {
        const char* name;
        HTTPSMode mode;
        std::string size;
        std::string expectedTail;
    };
    const Case cases[] = {
        {"mode 0, just under a mebibyte", HTTPSMode::Never, "1048575", " (size: 0MB)"},
        {"mode 1", HTTPSMode::Always, "1048576", " (size: 1MB) - use HTTPS"},
        {"mode 2, beyond 32 bits", HTTPSMode::Preferred, "4294967296",
         " (size: 4096MB) - use HTTPS by default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FRUrlMapManager urls;
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        const std::string url = server_.Url("/absent");
        UrlRecord& record =
            urls.Store(DownloadKind::Automatic,
                       UrlRecord(url, c.size, "sha256", Sha256Hex("x"), RecordChange::Clean,
                                 std::nullopt, DownloadState::NotDownloaded));
        record.DownloadFlag = "Y";
        {
            FRDownloadRequestManager loop(
                FileLocation(cacheFolder_.Path().string()),
                FileLocation(databaseFolder_.Join(std::string(c.name) + ".db")), ServerProxyInfo(),
                HTTPSConfig{c.mode, {}}, 2, 5, urls, log);
            loop.DoDownload();
        }
        const std::string announced =
            c.mode == HTTPSMode::Never ? url : "https" + url.substr(url.find(':'));
        EXPECT_NE(console.Text().find("Download 1 URL: " + announced + c.expectedTail + "\n"),
                  std::string::npos)
            << console.Text();
        // The failure names the file as the announcement did.
        EXPECT_NE(console.Text().find("ERROR: *FAILED 1 : " + announced + " : "), std::string::npos)
            << console.Text();
    }
}

TEST_F(DownloadLoopTest, AnUnusableCacheFolderFailsEveryFileOnceAsAConfigurationError) {
    AddRecord("/a", "a");
    AddRecord("/b", "bb");
    HTTPSConfig https{HTTPSMode::Never, {}};
    {
        FRDownloadRequestManager loop(
            FileLocation((cacheFolder_.Path() / "missing" / "cache").string()),
            FileLocation(databaseFolder_.Join("FerrioCache.db")), ServerProxyInfo(), https, 2, 30,
            urls_, log_);
        loop.DoDownload();
    }
    EXPECT_TRUE(HasLine("ERROR: *FAILED 1 : " + server_.Url("/a") + " : Configuration Error."))
        << console_.Text();
    EXPECT_TRUE(HasLine("ERROR: *FAILED 2 : " + server_.Url("/b") + " : Configuration Error."))
        << console_.Text();
    EXPECT_TRUE(HasLine("Download operation completed. 0 success, 2 failed.")) << console_.Text();
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(DownloadLoopTest, AnExceptionOutOfTheLoopStopsAndJoinsTheRunningJobs) {
    // The stalled file sorts first ("1000:" before "5:"), so its job runs while the small
    // file's move into the cache fails on a folder standing under its digest's name.
    server_.ServeStall("/stalled", 1000, 10);
    AddRecord("/stalled", Body(1000, 1));
    const std::string small = "small";
    server_.ServeBytes("/small", small);
    AddRecord("/small", small);
    fs::create_directory(cacheFolder_.Path() / Sha256Hex(small));
    testing_support::WriteBytes((cacheFolder_.Path() / Sha256Hex(small) / "keep").string(), "x");
    {
        // A time-out far beyond the join wait: only the stop request ends the transfer.
        auto loop = MakeLoop({.timeoutSeconds = 600});
        EXPECT_THROW(loop->DoDownload(), FileIOError);
    }
    EXPECT_EQ(FRDownloadManager::Instance().CountUnfinishedJobs(), 0u);
    EXPECT_TRUE(fs::exists(cacheFolder_.Path() / Sha256Hex(small) / "keep"));
}

// Watches the flushes of a download into a cache folder, from every thread: which files
// had their bytes flushed (by a flush of their own or of the volume) before they were
// moved into the cache, which folders were flushed, and at each flush of the cache folder
// how many files had been moved in by then and which records were marked downloaded (the
// loop marks them on the thread that flushes the folder).
class FlushWatch : public WindowsPlatform::FileSystemCalls {
public:
    struct CacheFlush {
        std::size_t movedBefore;
        std::set<std::string> marked;
    };

    FlushWatch(const fs::path& cacheFolder, const FRUrlMapManager& urls)
        : cacheFolder_(cacheFolder), urls_(urls) {}

    int StatFs(const char* path, struct statfs* status) override {
        const int result = FileSystemCalls::StatFs(path, status);
        if (result == 0 && onFuse) status->f_type = FUSE_SUPER_MAGIC;
        return result;
    }

    int FSync(int fd) override {
        struct stat status {};
        if (beforeCacheFlush && ::fstat(fd, &status) == 0 && IsCacheFolder(status)) {
            beforeCacheFlush();
        }
        if (::fstat(fd, &status) == 0) {
            const std::lock_guard<std::mutex> held(lock_);
            if (!S_ISDIR(status.st_mode)) {
                ++fileFlushes;
                flushedFiles_.insert(status.st_ino);
            } else if (IsCacheFolder(status)) {
                cacheFlushes.push_back({moved.size(), MarkedDigests()});
            } else {
                ++otherFolderFlushes;
            }
        }
        return FileSystemCalls::FSync(fd);
    }
    int SyncFS(int fd) override {
        {
            const std::lock_guard<std::mutex> held(lock_);
            ++volumeFlushes;
            // The jobs make and rename files and folders meanwhile: a folder that vanishes
            // is passed over, and the others are still looked through.
            std::error_code error;
            for (fs::directory_iterator folder(cacheFolder_, error), end; !error && folder != end;
                 folder.increment(error)) {
                MarkFlushed(folder->path());
                std::error_code inner;
                for (fs::directory_iterator file(folder->path(), inner); !inner && file != end;
                     file.increment(inner)) {
                    MarkFlushed(file->path());
                }
            }
        }
        return FileSystemCalls::SyncFS(fd);
    }
    int Rename(const char* from, const char* to) override {
        WatchMove(from, to);
        return FileSystemCalls::Rename(from, to);
    }
    int RenameNoReplace(const char* from, const char* to) override {
        WatchMove(from, to);
        return FileSystemCalls::RenameNoReplace(from, to);
    }

    // Runs on the flushing thread before each flush of the cache folder; set it before
    // the download.
    std::function<void()> beforeCacheFlush;
    // Every path lies on a FUSE volume; set it before the download.
    bool onFuse = false;
    // Read once the download is over.
    int fileFlushes = 0;
    int volumeFlushes = 0;
    int otherFolderFlushes = 0;
    std::vector<std::string> moved;
    std::vector<std::string> unflushedMoves;
    std::vector<CacheFlush> cacheFlushes;

private:
    // Holds the lock.
    void MarkFlushed(const fs::path& path) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            flushedFiles_.insert(status.st_ino);
        }
    }
    void WatchMove(const char* from, const char* to) {
        struct stat status {};
        // Files only: an emptied job folder moves in the cache folder too.
        if (fs::path(to).parent_path() == cacheFolder_ && ::lstat(from, &status) == 0 &&
            S_ISREG(status.st_mode)) {
            const std::lock_guard<std::mutex> held(lock_);
            moved.push_back(fs::path(to).filename().string());
            if (!flushedFiles_.contains(status.st_ino)) unflushedMoves.push_back(moved.back());
        }
    }
    bool IsCacheFolder(const struct stat& status) const {
        struct stat cache {};
        return ::stat(cacheFolder_.c_str(), &cache) == 0 && cache.st_ino == status.st_ino &&
               cache.st_dev == status.st_dev;
    }
    std::set<std::string> MarkedDigests() const {
        std::set<std::string> marked;
        for (const auto& [key, record] : urls_.Automatic()) {
            if (record.Downloaded) marked.insert(record.Hash);
        }
        return marked;
    }

    const fs::path cacheFolder_;
    const FRUrlMapManager& urls_;
    std::mutex lock_;
    std::set<ino_t> flushedFiles_;
};

TEST_F(DownloadLoopTest, FilesAreFlushedTogetherBytesFirstAndNamesBeforeTheyAreMarked) {
    constexpr std::size_t kFiles = 12;
    ServeFlaggedFiles(kFiles, 3000);
    // A flush of the volume never reaches a FUSE daemon: there each file is flushed itself.
    struct Case {
        const char* name;
        bool onFuse;
    };
    const Case cases[] = {{"a volume that the system flushes", false}, {"a FUSE volume", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty cache, with no file downloaded.
        for (const auto& entry : fs::directory_iterator(cacheFolder_.Path())) {
            fs::remove_all(entry.path());
        }
        for (auto& [key, record] : urls_.Automatic()) record.Downloaded = false;
        const std::size_t consoleBefore = console_.Text().size();
        FlushWatch watch(cacheFolder_.Path(), urls_);
        watch.onFuse = c.onFuse;
        {
            const WindowsPlatform::ScopedFileSystemCalls installed(watch);
            Download({.simultaneous = 4});
        }
        ASSERT_TRUE(ContainsLine(console_.Text().substr(consoleBefore),
                                 "Download operation completed. 12 success, 0 failed."))
            << console_.Text();
        EXPECT_EQ(watch.moved.size(), kFiles);
        EXPECT_TRUE(watch.unflushedMoves.empty()) << "bytes reach the disk before the name";
        EXPECT_EQ(watch.otherFolderFlushes, 0) << "a job folder is deleted, never flushed";
        ASSERT_FALSE(watch.cacheFlushes.empty());
        EXPECT_LE(watch.cacheFlushes.size(), kFiles);
        if (c.onFuse) {
            EXPECT_EQ(watch.fileFlushes, static_cast<int>(kFiles));
            EXPECT_EQ(watch.volumeFlushes, 0);
        } else {
            EXPECT_EQ(watch.fileFlushes, 0) << "no file waits for the disk by itself";
            EXPECT_EQ(watch.volumeFlushes, static_cast<int>(watch.cacheFlushes.size()));
        }
        EXPECT_EQ(watch.cacheFlushes.back().movedBefore, kFiles);
        // A record is marked only after a flush of the cache folder that followed its move.
        std::set<std::string> durable;
        for (const FlushWatch::CacheFlush& flush : watch.cacheFlushes) {
            for (const std::string& digest : flush.marked) EXPECT_TRUE(durable.contains(digest));
            durable.insert(watch.moved.begin(),
                           watch.moved.begin() + static_cast<std::ptrdiff_t>(flush.movedBefore));
        }
    }
}

// A file counts as downloaded only once it lies in the cache for good: a batch whose flush
// failed gets no line of success and no mark, the run says why, and the next one fetches
// the batch's files again.
TEST_F(DownloadLoopTest, ABatchWhoseFlushFailedIsNotRecordedAndIsFetchedAgain) {
    // The message names the cache folder, or the file in it that failed its flush, between
    // the two texts.
    struct Case {
        const char* name;
        std::optional<long> volumeType;
        const char* failingCall;
        std::string beforeFolder;
        std::string afterFolder;
    };
    const Case cases[] = {
        {"the names' flush", std::nullopt, "FSync",
         " files downloaded last could not be flushed to disk in the cache folder ", ": "},
        {"the bytes' flush", std::nullopt, "SyncFS",
         " files downloaded last could not be flushed to disk (", "): "},
        {"a file's own flush on a FUSE volume", FUSE_SUPER_MAGIC, "FSync",
         " files downloaded last could not be flushed to disk (", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LoopbackContentServer server;
        testing_support::ScratchDirectory cache;
        FRUrlMapManager urls;
        testing_support::CapturedStream console;
        ToolLogger log(console.Get(), console.Get());
        std::set<std::string> digests;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string body = Body(1000, i);
            const std::string path = "/f" + std::to_string(i);
            server.ServeBytes(path, body);
            digests.insert(Sha256Hex(body));
            UrlRecord& record = urls.Store(
                DownloadKind::Automatic,
                UrlRecord(server.Url(path), "1000", "sha256", Sha256Hex(body), RecordChange::Clean,
                          std::nullopt, DownloadState::NotDownloaded));
            record.DownloadFlag = "Y";
        }
        const auto download = [&] {
            FRDownloadRequestManager loop(
                FileLocation(cache.Path().string()),
                FileLocation(databaseFolder_.Join(std::string(c.name) + ".db")), ServerProxyInfo(),
                HTTPSConfig{HTTPSMode::Never, {}}, 3, 30, urls, log);
            loop.DoDownload();
        };
        {
            testing_support::FileCallFaults faults;
            if (c.volumeType) faults.NameVolumeType(*c.volumeType);
            faults.Fail(c.failingCall, {EIO, -1, ""});
            const WindowsPlatform::ScopedFileSystemCalls installed(faults);
            try {
                download();
                ADD_FAILURE() << "the operation ended without a failure";
            } catch (const ExceptionPL& failure) {
                const std::string message(failure.GetMessageText());
                EXPECT_THAT(message, ::testing::HasSubstr(c.beforeFolder + cache.Path().string() +
                                                          c.afterFolder));
                EXPECT_THAT(message, ::testing::HasSubstr(
                                         "They are not recorded as downloaded, and the next run "
                                         "fetches"));
            }
        }
        EXPECT_EQ(console.Text().find("SUCCESS"), std::string::npos) << console.Text();
        for (const auto& [key, record] : urls.Automatic()) {
            EXPECT_FALSE(record.Downloaded) << key;
            EXPECT_FALSE(record.DownloadTime.has_value()) << key;
        }
        download();
        EXPECT_EQ(server.Requests().size(), 6u) << "each file is fetched again";
        EXPECT_NE(console.Text().find("Download operation completed. 3 success, 0 failed."),
                  std::string::npos)
            << console.Text();
        for (const auto& [key, record] : urls.Automatic()) EXPECT_TRUE(record.Downloaded) << key;
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(cache.Path())) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, digests);
    }
}

TEST_F(DownloadLoopTest, TheLoopGoesOnWhileTheFilesOfEndedJobsAreFlushed) {
    ServeFlaggedFiles(3, 1000);
    FlushWatch watch(cacheFolder_.Path(), urls_);
    // With one slot, the first flush of the cache folder waits until the third file was
    // asked for: a loop that flushed the first file itself, before it took the second
    // job and started the third, would wait here in vain.
    bool thirdAskedFirst = true;
    watch.beforeCacheFlush = [&] {
        if (watch.cacheFlushes.empty()) {
            thirdAskedFirst =
                server_.WaitForRequests([](const auto& seen) { return seen.size() >= 3; }, 1min);
        }
    };
    {
        const WindowsPlatform::ScopedFileSystemCalls installed(watch);
        Download({.simultaneous = 1});
    }
    ASSERT_TRUE(HasLine("Download operation completed. 3 success, 0 failed.")) << console_.Text();
    EXPECT_TRUE(thirdAskedFirst);
    EXPECT_EQ(CacheNames().size(), 3u);
}

TEST_F(DownloadLoopTest, FilesThatEndCloseTogetherShareTheirFlush) {
    // Small files end far faster than the disk flushes: they wait for one another, and
    // a flush of the volume comes for a full batch or a second's wait, not whenever the
    // flush before ended.
    ServeFlaggedFiles(60, 1000);
    FlushWatch watch(cacheFolder_.Path(), urls_);
    const auto start = std::chrono::steady_clock::now();
    {
        const WindowsPlatform::ScopedFileSystemCalls installed(watch);
        Download({.simultaneous = 4});
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    ASSERT_TRUE(HasLine("Download operation completed. 60 success, 0 failed.")) << console_.Text();
    EXPECT_LE(watch.volumeFlushes, 1 + seconds);
    EXPECT_TRUE(watch.unflushedMoves.empty());
}

TEST_F(DownloadLoopTest, AFileThatEndedIsRecordedWithinASecondWhileAnotherStillRuns) {
    // The quick file sorts first ("1000:" before "2000:"), so it is job 1. The slow
    // answer waits until the quick file is reported: a loop that kept it for the batch
    // of the last job would wait here in vain.
    const std::string quick = Body(1000, 1);
    server_.ServeBytes("/quick", quick);
    AddRecord("/quick", quick);
    const std::string slow = Body(2000, 2);
    std::atomic<bool> quickReportedFirst{false};
    server_.ServeChosenBytes("/slow", [&](const testing_support::RecordedRequest&) {
        quickReportedFirst = console_.WaitForLine("SUCCESS 1 : " + Sha256Hex(quick), 20s);
        return slow;
    });
    AddRecord("/slow", slow);
    Download({.simultaneous = 2});
    EXPECT_TRUE(quickReportedFirst);
    EXPECT_TRUE(HasLine("Download operation completed. 2 success, 0 failed.")) << console_.Text();
}

TEST_F(DownloadLoopTest, EverySimultaneousJobRunsAtOnceWhileFilesRemain) {
    constexpr std::size_t kJobs = 8;
    // Every answer is held for a little less than the loop's pause: a loop that holds back
    // the next job while a few are in progress, though slots are free, starts it only once
    // an answer ended, and never has all of them open at once.
    for (std::size_t i = 0; i < kJobs; ++i) {
        const std::string body = Body(1000, i);
        const std::string path = "/f" + std::to_string(i);
        server_.ServeBytes(path, body, {.delay = 900ms});
        AddRecord(path, body);
    }
    Download({.simultaneous = static_cast<std::int32_t>(kJobs)});
    EXPECT_TRUE(HasLine("Download operation completed. 8 success, 0 failed.")) << console_.Text();
    EXPECT_EQ(server_.PeakResponsesInFlight(), kJobs);
}

TEST_F(DownloadLoopTest, TheJobsToOneServerReuseItsConnections) {
    constexpr std::size_t kFiles = 10;
    ServeFlaggedFiles(kFiles, 1000);
    Download({.simultaneous = 2});
    EXPECT_TRUE(HasLine("Download operation completed. 10 success, 0 failed.")) << console_.Text();
    std::set<std::uint64_t> connections;
    for (const testing_support::RecordedRequest& request : server_.Requests()) {
        connections.insert(request.connection);
    }
    EXPECT_EQ(server_.Requests().size(), kFiles);
    // One connection for each job that ran at once, none for each file.
    EXPECT_LE(connections.size(), 2u);
}

TEST_F(DownloadLoopTest, TheFoldersOfCollectedJobsServeLaterJobsAndNoneIsLeft) {
    ServeFlaggedFiles(12, 1000);
    testing_support::FileCallFaults calls;
    {
        const WindowsPlatform::ScopedFileSystemCalls installed(calls);
        Download({.simultaneous = 2});
    }
    EXPECT_TRUE(HasLine("Download operation completed. 12 success, 0 failed.")) << console_.Text();
    // Not a folder made and deleted per file: deleting a folder frees its block, which a
    // volume that discards freed blocks waits for.
    EXPECT_LE(calls.calls["MkDir"], 4);
    EXPECT_LE(calls.calls["RmDir"], 4);
    EXPECT_EQ(CacheNames().size(), 12u) << "no job folder may be left";
}

}  // namespace
