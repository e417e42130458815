#pragma once
// Test support for the built program's download roads: a loopback content server whose
// support site, flagged "A" in the tool folder's site list, publishes one Mendule that
// prefetches the test's payload files from the same server, and readers of the cache
// folder, its index and the history (with the sqlite3 command). Header-only, for the
// tool's test binary. One test thread.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/content_site_fixture.h"
#include "testing/generated_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/scratch_directory.h"
#include "testing/signed_user_data_fixture.h"
#include "testing/site_folder_generator.h"
#include "tool/startup/tool_folder_fixture.h"

namespace tool_test_support {

namespace fs = std::filesystem;

inline constexpr std::string_view kSupportPath = "/cgi-bin/cvgather/cvnsupport";
inline constexpr std::uint64_t kMiB = 1'048'576;

inline std::string Sha1Hex(std::string_view bytes) {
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

inline bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// A "Y" line of a file list, as a user hands it back.
inline std::string ListLine(const std::string& url, std::size_t size, std::string_view hash,
                            std::string_view hashType) {
    return "Y::site=CVN Support::menduleid=101::url=" + url + "::size=" + std::to_string(size) +
           "::hash=" + std::string(hash) + "::hashtype=" + std::string(hashType) + "\r\n";
}

// How a run ends that downloaded some files but not all of them.
inline constexpr std::string_view kDownloadFailedEnd =
    "ERROR: Execution Terminated.\nERROR: The download operation completed, but it was not "
    "possible to download one or more files.\n";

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
        WriteMachineSettings(server_.Url(kSupportPath));
        const ProgramResult list = folder_.Run({"-site", "list.txt", "-no-usehttps"});
        EXPECT_EQ(list.exitCode, 0) << list.out << list.err;
        // Only the support site is gathered, and its files downloaded.
        std::string text = ReadWholeFile(folder_.Join("list.txt"));
        text = std::regex_replace(text, std::regex("\nG::CVN Support"), "\nA::CVN Support");
        text = std::regex_replace(text, std::regex("\nG::WebUI Common"), "\nN::WebUI Common");
        std::ofstream(folder_.Join("list.txt"), std::ios::binary) << text;
    }

    void WriteMachineSettings(const std::string& supportSiteAddress) {
        std::ofstream(folder_.Join("registry/machine.reg"))
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n"
            << "\"SupportSiteAddress\"=\"" << supportSiteAddress << "\"\n"
            << "\"WebUISiteListServer\"=\"" << server_.Url("/") << "\"\n";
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
        return testing_support::EntryNames(Cache());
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

}  // namespace tool_test_support
