/*
 * Turns a site description into routes on a loopback server. Publish derives everything from that
 * one description: it builds the full-site archive in a scratch directory, registers a route for
 * each file and diff, and describes the files and the archive in a signed, compressed list. The
 * path helpers are shared by the list and the routes, so the URLs a client reads lead to what is
 * served. The list's route comes last, when the routes it refers to are in place.
 */
#include "testing/content_site_fixture.h"

#include <openssl/evp.h>

#include <set>
#include <stdexcept>

#include "data/archive/archive_writer.h"
#include "data/files/file_paths.h"
#include "data/textfiles/text_files.h"
#include "testing/file_list_writer.h"
#include "testing/scratch_directory.h"

namespace testing_support {

namespace {

// 2026-12-15 08:20:00 UTC, the time of every member and entry the fixture writes.
constexpr TimeInterval kSiteTime = 1'797'322'800'000'000;
// Must name the same instant as kSiteTime, so that the list and the archive agree on the files'
// times.
constexpr char kSiteTimeText[] = "Tue, 15 Dec 2026 08:20:00 +0000";

FileListTestEntry Entry(std::string_view type, std::string_view name, std::string url,
                        std::string_view content) {
    // Size and SHA1 are computed from the content itself, so they match the served bytes as long
    // as the caller serves the same content at the URL.
    return FileListTestEntry{{{"Type", std::string(type)},
                              {"Name", std::string(name)},
                              {"URL", std::move(url)},
                              {"Size", std::to_string(content.size())},
                              {"SHA1", SHA1Hex(content)},
                              {"Modified", kSiteTimeText}},
                             ""};
}

// The part of a path up to and including its last "/".
std::string_view FolderOf(std::string_view path) { return path.substr(0, path.rfind('/') + 1); }

// Compares text, not numbers: for version 1 the value "01" does not match. A request without the
// field counts as not holding the version and so gets the list.
bool HoldsVersion(const RecordedRequest& request, std::uint32_t version) {
    const auto held = FindField(request.headers, "x_corvane_client_site_version");
    return held && *held == std::to_string(version);
}

}  // namespace

std::string SHA1Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr) != 1) {
        throw std::runtime_error("EVP_Digest(sha1) failed");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte goes first, so 0xA5 becomes "a5"; the 20 bytes of a SHA-1 give
        // 40 digits.
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
}

std::string FullSitePathOf(const ContentSite& site) {
    return site.fullSitePath.empty() ? site.path + "/fullsite" : site.fullSitePath;
}

std::string FilePathOf(const ContentSite& site, const ContentSiteFile& file) {
    return site.path + "/files/" + file.name;
}

namespace {

// An unset base path gets the default, while one set to an empty string stays empty, which Publish
// takes as a wish to leave the field out of the header.
std::string DiffBasePathOf(const ContentSite& site) {
    return site.diffBasePath.value_or(site.path + "/diffs/diff_");
}

}  // namespace

// Only the folder of the base path counts, not its last segment: "/123456789/diffs/diff_" and
// version 4 give "/123456789/diffs/__diffsite4".
std::string DiffPathOf(const ContentSite& site, std::uint32_t fromVersion) {
    return std::string(FolderOf(DiffBasePathOf(site))) + "__diffsite" + std::to_string(fromVersion);
}

std::string NonClientPathOf(const ContentSite& site, const NonClientSiteFile& file) {
    return site.path + "/nonclient/" + file.name;
}

std::string DiffContentOf(const ContentSite& site, std::uint32_t fromVersion) {
    const auto given = site.diffContents.find(fromVersion);
    if (given != site.diffContents.end()) return given->second;
    return "diff " + std::to_string(fromVersion) + " to " + std::to_string(site.version);
}

std::vector<std::uint32_t> DiffVersionsOf(const ContentSite& site) {
    std::vector<std::uint32_t> versions;
    // Position 0 stands for the version just before the site's, so version 5 with "1011" gives 4,
    // 2 and 1. The bound k < site.version keeps the unsigned subtraction below from wrapping when
    // the text is longer than the number of older versions.
    for (std::size_t k = 0; k < site.diffAvailability.size() && k < site.version; ++k) {
        if (site.diffAvailability[k] == '1') {
            versions.push_back(site.version - 1 - static_cast<std::uint32_t>(k));
        }
    }
    return versions;
}

std::string MakeMemberArchive(const std::vector<ContentSiteFile>& files) {
    ScratchDirectory scratch;
    const FileLocation location(scratch.Join("archive"));
    {
        // The inner block ends the lifetimes of the writer and the file before the archive is read
        // back. The scratch directory outlives the block because the read still needs it.
        WindowsPlatform::FileWritingPath file;
        file.CreateAlways(location);
        ArchiveWriter writer(file, ArchiveForm::Plain, MemberSizeLimit::Bits64,
                             WriteDurability::WorkingFile);
        std::set<std::string> folders;
        for (const ContentSiteFile& member : files) {
            // Each folder is entered before its first file, as extraction expects.
            for (std::size_t slash = member.name.find('/'); slash != std::string::npos;
                 slash = member.name.find('/', slash + 1)) {
                // For "a/b/c.txt" the prefixes are "a" and then "a/b", so a parent comes before
                // its child. The set keeps a folder shared by several files from being added
                // twice.
                const std::string folder = member.name.substr(0, slash);
                if (folders.insert(folder).second) writer.AddDirectory(folder, kSiteTime);
            }
            writer.AddFileHeader(member.name, kSiteTime, member.content.size())
                .Receive(member.content);
        }
        writer.Finish();
    }
    return ReadFileBytes(location);
}

void ContentSiteFixture::Publish(const ContentSite& site) {
    FileListFields header = {{"Version", std::to_string(site.version)},
                             {"FullSiteURL", server_.Url(FullSitePathOf(site))}};
    // Built before the list because the header states the archive's size; the same bytes are
    // served below.
    const std::string fullSite = MakeMemberArchive(site.files);
    header.emplace_back("FullSiteURLSize", std::to_string(fullSite.size()));
    if (const std::string diffBase = DiffBasePathOf(site); !diffBase.empty()) {
        header.emplace_back("SiteDiffBaseURL", server_.Url(diffBase));
    }
    if (!site.diffAvailability.empty()) header.emplace_back("SiteDiffList", site.diffAvailability);

    std::vector<FileListTestEntry> entries;
    for (const ContentSiteFile& file : site.files) {
        const std::string path = FilePathOf(site, file);
        entries.push_back(Entry("FILE", file.name, server_.Url(path), file.content));
        // Routes are only added or replaced, so a path of an earlier publication that this site
        // does not use keeps its old answer.
        server_.ServeBytes(path, file.content);
    }
    for (const NonClientSiteFile& file : site.nonClientFiles) {
        const std::string path = NonClientPathOf(site, file);
        entries.push_back(Entry(file.type, file.name, server_.Url(path), file.content));
        server_.ServeBytes(path, file.content);
    }
    // Only versions marked "1" get a route. The diff is compressed here, whereas the full-site
    // archive is served just as it was built.
    for (std::uint32_t from : DiffVersionsOf(site)) {
        server_.ServeBytes(DiffPathOf(site, from), CompressSC001(DiffContentOf(site, from)));
    }
    server_.ServeBytes(FullSitePathOf(site), fullSite);

    // The order of the layers matters to a reader, who must decompress first, then open the signed
    // message, and only then parse the fields.
    std::string list = CompressSC001(WrapInSignedMessage(MakePlainFileList(header, entries)));
    // The route runs after Publish has returned, so it owns the list and a copy of the version
    // instead of referring to the caller's site.
    server_.ServeChosenBytes(site.path, [list = std::move(list),
                                         version = site.version](const RecordedRequest& request) {
        return HoldsVersion(request, version) ? std::string() : list;
    });
}

}  // namespace testing_support
