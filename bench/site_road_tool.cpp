// The programs that bench/compare_site_road.sh times:
//   site_road_tool generate FOLDER MENDULES MEGABYTES   writes a gathered site of ".mnd"
//       digests (ten files) holding MENDULES Mendules of about MEGABYTES in all; each
//       Mendule's shell action prefetches three payload files with SHA-1 and SHA-256
//       hashes, so the history gets Mendule, URL and file-reference rows;
//   site_road_tool serve FOLDER TOOL_FOLDER   serves the folder's files as the full-site
//       archive of a content site on a loopback server, writes the registry of the tool
//       folder so that the site is the tool's support site, prints the site's URL and its
//       full-site archive's URL, one a line, and runs until SIGTERM or SIGINT.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/stop_signals.h"
#include "foundation/errors/describe_exception.h"
#include "testing/content_site_fixture.h"
#include "testing/file_bytes.h"
#include "testing/loopback_content_server.h"
#include "testing/site_folder_generator.h"

namespace {

constexpr int kFiles = 10;
constexpr int kPayloadsPerMendule = 3;

// A hexadecimal text of the length, unique for the seed.
std::string HexOf(std::uint64_t seed, std::size_t digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    while (text.size() < digits) {
        state ^= state >> 29;
        state *= 0xBF58476D1CE4E5B9ULL;
        text += kDigits[(state >> 40) & 0xF];
    }
    return text;
}

std::string MenduleOfSize(int id, std::size_t bytes) {
    std::vector<std::string> script;
    for (int file = 0; file < kPayloadsPerMendule; ++file) {
        const std::uint64_t seed = static_cast<std::uint64_t>(id) * kPayloadsPerMendule + file;
        script.push_back("prefetch payload" + std::to_string(file) +
                         ".exe sha1:" + HexOf(seed, 40) + " " + std::to_string(100'000 + seed) +
                         " http://content.example.com/items/" + std::to_string(id) + "/payload" +
                         std::to_string(file) + ".exe sha256:" + HexOf(seed + (1ULL << 40), 64));
    }
    script.push_back("waithidden __Download/payload0.exe /quiet");
    std::string message = "<p>Mendule " + std::to_string(id) + "</p>";
    while (message.size() < bytes) {
        message += "\r\n<p>This update fixes a problem in component " +
                   std::to_string(message.size()) + " of the product.</p>";
    }
    return testing_support::RelatedMenduleMessage(
        {std::to_string(id),
         "Synthetic Mendule " + std::to_string(id),
         {{"X-Mendule-Type", "Mendule"},
          {"X-Relevant-When", "exists file \"c:\\windows\\a" + std::to_string(id) + ".dll\""},
          {"X-Mendule-Category", "Security Update"},
          {"X-Mendule-Source", "Vendor"},
          {"X-Mendule-Source-ID", "KB" + std::to_string(100'000 + id)},
          {"X-Mendule-Source-Severity", id % 3 == 0 ? "Critical" : "Important"},
          {"X-Mendule-Source-Release-Date", "2026-12-01"}},
         testing_support::MarkedDescription(message, {{"cid:action1", "click here"}})},
        {{"application/x-Mendule-Windows-Shell", script, "action1"}});
}

int Generate(const std::string& folder, long mendules, long megabytes) {
    const std::size_t each =
        (static_cast<std::size_t>(megabytes) << 20) / static_cast<std::size_t>(mendules);
    for (int file = 0; file < kFiles; ++file) {
        std::vector<std::string> parts;
        for (long id = file; id < mendules; id += kFiles) {
            parts.push_back(MenduleOfSize(static_cast<int>(id) + 1, each));
        }
        testing_support::WriteSiteFile(
            folder, "site" + std::to_string(file) + ".mnd",
            testing_support::DigestMessage({{"X-Relevant-When", "windows of operating system"}},
                                           parts));
    }
    return 0;
}

int Serve(const std::string& folder, const std::string& toolFolder) {
    const StopSignals stop;

    testing_support::LoopbackContentServer server;
    testing_support::ContentSiteFixture sites(server);
    testing_support::ContentSite site{.path = "/cgi-bin/cvgather/benchsite", .version = 1};
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path());
    }
    std::sort(names.begin(), names.end());
    for (const std::filesystem::path& name : names) {
        site.files.push_back({name.filename().string(), testing_support::ReadBytes(name.string())});
    }
    sites.Publish(site);
    // No further WebUI sites: the list has no section.
    server.ServeBytes("/download/webui/webui-urls.inf", "; no WebUI sites\r\n");

    std::filesystem::create_directories(toolFolder + "/registry");
    std::ofstream(toolFolder + "/registry/machine.reg")
        << "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio]\n"
        << "\"SupportSiteAddress\"=\"" << server.Url(site.path) << "\"\n"
        << "\"WebUISiteListServer\"=\"" << server.Url("/") << "\"\n";

    std::printf("%s\n%s\n", server.Url(site.path).c_str(),
                server.Url(FullSitePathOf(site)).c_str());
    std::fflush(stdout);
    stop.Wait();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "generate" && argc == 5) {
            return Generate(argv[2], std::strtol(argv[3], nullptr, 10),
                            std::strtol(argv[4], nullptr, 10));
        }
        if (mode == "serve" && argc == 4) return Serve(argv[2], argv[3]);
    } catch (...) {
        std::fprintf(stderr, "site_road_tool: %s\n", DescribeCurrentException().c_str());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: site_road_tool generate FOLDER MENDULES MEGABYTES | serve FOLDER "
                 "TOOL_FOLDER\n");
    return 2;
}
