#pragma once
// Content sites for tests of the gather protocol, served by a loopback content server:
// from a description it builds, with our own writers, the "##SC001" directory list, the
// full-site member archive, the "##SC001" differential archives and the non-client
// files, and serves each at its path. The directory request is answered by the client's
// "x_corvane_client_site_version": an empty body when the client holds the site's
// version, the list otherwise. Requests and their headers are the server's Requests().
// Publish throws the writers' exceptions; the server must outlive the fixture. Publish on
// one thread; the routes then serve from any server thread. It uses the data library's
// archive writer, so only test binaries that link data may use it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/loopback_content_server.h"

namespace testing_support {

struct ContentSiteFile {
    std::string name;  // the member name in the full-site archive ("/" between folders)
    std::string content;
};

struct NonClientSiteFile {
    std::string type;  // "NONCLIENTFILE" or "NONCLIENTFILEPATH"
    std::string name;  // for "NONCLIENTFILEPATH" with its folders ("tools/a.txt")
    std::string content;
};

struct ContentSite {
    std::string path;  // the gather URL's path: "/123456789"
    std::uint32_t version = 1;
    std::vector<ContentSiteFile> files{};
    std::vector<NonClientSiteFile> nonClientFiles{};
    // "SiteDiffList": one character per older version, "1" where a diff exists.
    std::string diffAvailability{};
    // The uncompressed diff from a version; "diff {N} to {version}" when not given.
    std::map<std::uint32_t, std::string> diffContents{};
    // Empty: path + "/fullsite".
    std::string fullSitePath{};
    // The path of "SiteDiffBaseURL" (the diffs lie beside its last segment as
    // "__diffsite{N}"); nothing: path + "/diffs/diff_"; empty: the header names none.
    std::optional<std::string> diffBasePath{};
};

class ContentSiteFixture {
public:
    explicit ContentSiteFixture(LoopbackContentServer& server) : server_(server) {}

    // Serves the site, replacing an earlier publication at the same paths.
    void Publish(const ContentSite& site);
    // The server's URL of a path.
    std::string Url(std::string_view path) const { return server_.Url(path); }

private:
    LoopbackContentServer& server_;
};

// Where a published site serves its parts: the full site, each "FILE" entry
// (path + "/files/" + name), each non-client file, and each diff, which lies in the
// folder of the diff base path as "__diffsite{N}".
std::string FullSitePathOf(const ContentSite& site);
std::string FilePathOf(const ContentSite& site, const ContentSiteFile& file);
std::string NonClientPathOf(const ContentSite& site, const NonClientSiteFile& file);
std::string DiffPathOf(const ContentSite& site, std::uint32_t fromVersion);
// The uncompressed diff from a version, and the versions that have one, newest first.
std::string DiffContentOf(const ContentSite& site, std::uint32_t fromVersion);
std::vector<std::uint32_t> DiffVersionsOf(const ContentSite& site);
// The SHA-1 that the site's list gives for a file of this content, in lower-case hex.
std::string SHA1Hex(std::string_view bytes);
// A plain member archive of the files, in order, each folder entered before its first file.
std::string MakeMemberArchive(const std::vector<ContentSiteFile>& files);

}  // namespace testing_support
