// The built program's downloads, lists, resync and reports against a loopback content
// server: the support site, flagged "A", publishes one Mendule whose action prefetches
// the test's payload files from the same server; the cache folder, its index and the
// history are read back with the file system and the sqlite3 command.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/content_site_fixture.h"
#include "testing/generated_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/loopback_forward_proxy.h"
#include "testing/signed_user_data_fixture.h"
#include "testing/site_folder_generator.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using tool_test_support::ProgramResult;
using tool_test_support::ReadWholeFile;
using tool_test_support::ToolFolder;

constexpr std::string_view kSupportPath = "/cgi-bin/cvgather/cvnsupport";
constexpr std::uint64_t kMiB = 1'048'576;

std::string Sha1Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xF];
    }
    return hex;
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// A file the Mendule names: what the record says, and the route that serves it.
struct Payload {
    std::string url;
    std::string body;  // the bytes the record names
    std::string sha256;
};

class DownloadRoadTest : public ::testing::Test {
protected:
    DownloadRoadTest() {
        server_.ServeBytes("/download/webui/webui-urls.inf", "; WebUI sites\r\n");
        fs::create_directory(folder_.Join("registry"));
        std::ofstream(folder_.Join("registry/machine.reg"))
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n"
            << "\"SupportSiteAddress\"=\"" << server_.Url(kSupportPath) << "\"\n"
            << "\"WebUISiteListServer\"=\"" << server_.Url("/") << "\"\n";
        const ProgramResult list = folder_.Run({"-site", "list.txt", "-no-usehttps"});
        EXPECT_EQ(list.exitCode, 0) << list.out << list.err;
        // Only the support site is gathered, and its files downloaded.
        std::string text = ReadWholeFile(folder_.Join("list.txt"));
        text = std::regex_replace(text, std::regex("\nG::CVN Support"), "\nA::CVN Support");
        text = std::regex_replace(text, std::regex("\nG::WebUI Common"), "\nN::WebUI Common");
        std::ofstream(folder_.Join("list.txt"), std::ios::binary) << text;
    }

    // count files of size bytes at "/files/{prefix}{n}", each of its own bytes, served.
    std::vector<Payload> ServedFiles(std::string_view prefix, int count, std::uint64_t size) {
        std::vector<Payload> files;
        for (int n = 0; n < count; ++n) {
            const std::string path = "/files/" + std::string(prefix) + std::to_string(n);
            Payload file{server_.Url(path), testing_support::GeneratedBytes(n * 7919u, size), ""};
            file.sha256 = testing_support::Sha256Hex(file.body);
            server_.ServeBytes(path, file.body);
            files.push_back(std::move(file));
        }
        return files;
    }

    // The support site at the version: one Mendule prefetching the files.
    void Publish(std::uint32_t version, const std::vector<Payload>& files) {
        std::vector<std::string> script = {"begin prefetch block"};
        int n = 0;
        for (const Payload& file : files) {
            script.push_back("add prefetch item name=f" + std::to_string(n++) + ".bin sha1=" +
                             Sha1Hex(file.body) + " size=" + std::to_string(file.body.size()) +
                             " url=" + file.url + " sha256=" + file.sha256);
        }
        script.push_back("end prefetch block");
        const std::string digest = testing_support::DigestMessage(
            {{"X-Relevant-When", "true"}},
            {testing_support::RelatedMenduleMessage(
                {"101", "Payloads", {}},
                {{"application/x-Mendule-Windows-Shell", script, "Action1"}})});
        content_.Publish(testing_support::ContentSite{.path = std::string(kSupportPath),
                                                      .version = version,
                                                      .files = {{"site.mnd", digest}}});
    }

    ProgramResult Run(const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments = {"-site", "list.txt", "-no-usehttps"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return folder_.Run(arguments);
    }

    std::string Query(const std::string& database, const std::string& sql) const {
        return testing_support::RunProgramChecked(
            {"sqlite3", folder_.Join(database).string(), sql});
    }

    fs::path Cache() const { return folder_.Join("cache"); }

    std::vector<std::string> CacheEntryNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Cache())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The id under which the run announced the download of the URL.
    static std::string JobIdOf(const std::string& out, const std::string& url) {
        std::smatch match;
        const std::regex announced(
            "Download ([0-9]+) URL: " + std::regex_replace(url, std::regex("[.]"), "\\.") + " ");
        return std::regex_search(out, match, announced) ? match[1].str() : "?";
    }

    testing_support::LoopbackContentServer server_;
    testing_support::ContentSiteFixture content_{server_};
    ToolFolder folder_;
};

TEST_F(DownloadRoadTest, TwentyFilesDownloadFourAtATimeIntoTheCacheUnderTheirDigests) {
    const std::vector<Payload> files = ServedFiles("f", 20, kMiB);
    Publish(3, files);
    const ProgramResult run = Run({"-download", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const std::string line :
         {"Number of files to download = 20 (20 unique), Max download jobs = 4.\nDisk Space "
          "Required=20MB\n",
          "Download operation completed. 20 success, 0 failed.\n",
          "Operation successfully completed.\n"}) {
        EXPECT_TRUE(Contains(run.out, line)) << line << " in\n" << run.out;
    }
    EXPECT_LE(server_.PeakResponsesInFlight(), 4u);

    std::vector<std::string> expected = {"FerrioCache.db"};
    for (const Payload& file : files) {
        const std::string sum =
            testing_support::RunProgramChecked({"sha256sum", (Cache() / file.sha256).string()});
        EXPECT_EQ(sum.substr(0, 64), file.sha256);
        expected.push_back(file.sha256);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(CacheEntryNames(), expected) << "no job folder or partial file is left";
    // The index holds every file of the folder: the payloads and its own database.
    std::string indexed;
    for (const std::string& name : expected) indexed += (Cache() / name).string() + "\n";
    EXPECT_EQ(Query("cache/FerrioCache.db", "select Path from FILES order by Path"), indexed);
    EXPECT_EQ(
        Query("Ferrio.db", "select count(*) from URLS where downloaded = 1 and downloadTime > 0"),
        "20\n");
}

TEST_F(DownloadRoadTest, FailedFilesNameTheirJobAndNothingOfTheUsersIsTouched) {
    std::vector<Payload> files = ServedFiles("good", 1, 1000);
    const std::vector<Payload> other = ServedFiles("other", 1, 2000);
    Payload missing{server_.Url("/files/missing"), "never served", ""};
    missing.sha256 = testing_support::Sha256Hex(missing.body);
    // The record names other bytes than the route serves.
    Payload changed{other.front().url, std::string(2000, 'x'), ""};
    changed.sha256 = testing_support::Sha256Hex(changed.body);
    files.push_back(missing);
    files.push_back(changed);
    Publish(3, files);
    // What a user keeps in the cache folder, among it a folder named like a job.
    fs::create_directories(Cache() / "1");
    std::ofstream(Cache() / "1" / "notes.txt") << "mine";
    std::ofstream(Cache() / "readme.txt") << "mine too";

    const ProgramResult run = Run({"-download", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Download operation completed. 1 success, 2 failed.\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.err, "*FAILED " + JobIdOf(run.out, missing.url) +
                                      " : Error detected during download. Error=HTTP: 404 "
                                      "Not Found \n"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "*FAILED " + JobIdOf(run.out, changed.url) + " : ")) << run.err;
    // Only the verified file entered the cache; a failed job's folder may stay for its
    // outcome files.
    std::vector<std::string> names = CacheEntryNames();
    std::erase_if(names, [](const std::string& name) {
        return name != "1" && name.find_first_not_of("0123456789") == std::string::npos;
    });
    std::vector<std::string> expected = {"1", "FerrioCache.db", files.front().sha256, "readme.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ReadWholeFile(Cache() / "1" / "notes.txt"), "mine");
    EXPECT_EQ(Query("Ferrio.db", "select URL, downloaded from URLS order by URL"),
              files.front().url + "|1\n" + missing.url + "|0\n" + changed.url + "|0\n");
}

}  // namespace
