/*
 * Downloads a site's directory list, full site, non-client files and diffs, in that order, and
 * packs the resulting folder into the mirror archive. A Gather object carries the requester, the
 * folders and the parsed list from step to step. The list has to be read first, because the later
 * URLs, the byte limit and the version come from it. Expanding the list, the diffs and a full site
 * that could not be unpacked on arrival goes through ReadFetchedFile, which puts the URL into the
 * message when bytes are damaged. The caller's version is assigned last, so an early return or an
 * exception leaves it as it was.
 */
#include "tool/gather/make_mirror_archive.h"

#include <algorithm>

#include "crypto/filelists/file_list_reading.h"
#include "data/archive/archive_extraction.h"
#include "data/archive/archive_writer.h"
#include "data/archive/compressed_file_format.h"
#include "data/archive/streamed_archive_extraction.h"
#include "data/codecs/damaged_bytes.h"
#include "data/directories/directory_operations.h"
#include "data/directories/file_item.h"
#include "data/directories/file_retry.h"
#include "data/directories/temporary_directory_location.h"
#include "data/directories/temporary_file.h"
#include "data/directories/temporary_names.h"
#include "data/files/file_attributes.h"
#include "foundation/errors/failure_context.h"
#include "foundation/files/file_name.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/text/outside_text.h"
#include "history/toollog/tool_logger.h"
#include "net/requester/download_to_file.h"
#include "tool/gather/ferrio_http_requester.h"
#include "tool/gather/full_site_limit.h"
#include "tool/gather/gather_debug_log.h"
#include "tool/gather/gather_notices.h"
#include "tool/gather/gather_protocol.h"
#include "tool/gather/listed_file_check.h"
#include "tool/gather/mirror_archive_writer.h"

namespace {

constexpr std::string_view kCompressedListName = "__sdirlistc";
constexpr std::string_view kListName = "__sdirlist";
constexpr std::string_view kFullSiteName = "__fullsite";
constexpr std::string_view kAllDiffsName = "__alldiffs";

// Everything one gather shares between its steps.
struct Gather {
    // Borrowed from the caller of MakeMirrorArchive, so a Gather must not outlive that call.
    const GatherSettings& settings;
    // The run's held working folder: what it holds goes with it, also after a kill.
    FileLocation workFolder;
    // Must stay declared before requester: members are initialised in declaration order, and
    // requester is built from this member after the constructor's parameter has been moved from.
    HTTPRequestOptions options;
    FerrioHTTPRequester requester;
    // Empty until the list has been read; then the caller's folder or, when none was given, the
    // work folder.
    FileLocation siteFolder{};
    // Filled together with header by ReadFileList. The fetch steps take entries, URLs and version
    // from the list; the diffs also need the header's base URL and availability text.
    STDFileList list{};
    FileListHeader header{};

    Gather(const GatherSettings& gatherSettings, const FileLocation& work,
           HTTPRequestOptions requestOptions)
        : settings(gatherSettings),
          workFolder(work),
          options(std::move(requestOptions)),
          requester(options) {}

    void Download(std::string_view url, const FileLocation& target, const HTTPHeaderMap& headers) {
        DownloadToFile(requester, url, target, WriteDurability::WorkingFile, headers, options);
    }
    // The observer receives the bytes as they arrive, besides the file; this is how the full site
    // is unpacked during its download.
    void Download(std::string_view url, const FileLocation& target, const HTTPHeaderMap& headers,
                  DataReceiver& observer) {
        DownloadToFile(requester, url, target, WriteDurability::WorkingFile, headers, options,
                       observer);
    }
    SharedTemporaryFile MakeTemporaryFile() const { return SharedTemporaryFile(workFolder); }
    template <typename... Parts>
    void LogDetail(const Parts&... parts) const {
        if (settings.debug == GatherDebug::On) LogGatherDebug(parts...);
    }
};

// A fetched file whose bytes are damaged (cut short or altered on the way) fails naming
// the file by its URL, the way the import names a damaged response; every other failure
// passes on as it is.
void ReadFetchedFile(std::string_view file, std::string_view url,
                     const std::function<void()>& reading) {
    ReadNamingDamage("The " + std::string(file) + " " + QuoteOutsideText(url) + " is damaged",
                     reading);
}

// Whether the directory list arrived compressed; a site that is not ready yet answers
// with something else, which is said, not treated as damage.
bool ExpandDirectoryList(const FileLocation& compressedList, const FileLocation& list,
                         std::string_view siteURL) {
    try {
        // Only an unrecognised start counts as "not ready". A list that starts correctly and
        // breaks later throws past this handler into the ReadFetchedFile around the call, and is
        // reported as damage.
        ExpandCompressedFile(compressedList, list, WriteDurability::WorkingFile);
        return true;
    } catch (const FileStartingBytesNotRecognized&) {
        PrintAndLog("The site does not appears to be ready yet. Detail: the directory list that " +
                    QuoteOutsideText(siteURL) +
                    " sent is not a compressed file (it does not start with \"##SC001\").");
        return false;
    }
}

void LogTimeouts(const GatherSettings& settings) {
    const std::uint32_t timeoutSeconds = settings.timeoutSeconds;
    // 0 means the default time-outs, so there is no chosen value to report.
    if (timeoutSeconds == 0 ||
        (settings.verbose == GatherVerbose::Off && settings.debug == GatherDebug::Off))
        return;
    LogGatherDebug("Timeout for gather: ", timeoutSeconds);
    LogGatherDebug("Connection Timeout: ", std::min(timeoutSeconds, kGatherMaximumConnectSeconds));
}

void NoteSiteSize(const STDFileList& list) {
    const std::uint64_t bytes = ListedBytes(list);
    const std::uint64_t count = list.Entries().size();
    LogGatherDebug("From filelist, size=", bytes, ", cnt=", count);
    // The notice is empty for a site that needs none. It is printed before the full site is
    // fetched, so the user reads it ahead of the wait.
    if (const std::string_view notice = SiteSizeNotice(bytes, count); !notice.empty()) {
        PrintConsoleMessage(notice);
    }
}

// The site folder, emptied, with the directory list moved into it.
FileLocation PrepareSiteFolder(const FileLocation& site, const FileLocation& work) {
    // WriteMirrorArchive packs what lies in this folder, so files left from an earlier gather
    // would end up in the new archive.
    DeleteTreeIfExists(site);
    CreateDirectoryTree(site);
    LogGatherDebug("site location = ", site.GetText());
    FileRetryLog retries;
    // Both forms of the list belong in the archive. Without a given site folder they need no move,
    // because the work folder then serves as the site folder.
    for (std::string_view name : {kListName, kCompressedListName}) {
        ForceMoveFile(FileLocation(work, name), FileLocation(site, name), retries);
    }
    return site;
}

// Where a file of the site's list goes; its folder and name come from the server. A path
// that joins to the site's folder itself, or holds a NUL byte (where the join would cut
// it), names no file there.
FileLocation SiteFileLocation(const FileLocation& siteFolder, const FileListEntry& entry,
                              std::string_view path) {
    try {
        FileLocation location = JoinRelativePath(siteFolder, path);
        // Thrown inside the try so that this refusal gets the same context, with the entry's name
        // and folder, as a failure of the join.
        if (path.find('\0') != std::string_view::npos || location.GetText() == siteFolder.GetText())
            throw IllegalFileName();
        return location;
    } catch (...) {
        RethrowWithContext("The site's file list names the file \"" +
                           QuoteOutsideText(entry.fileName.GetText()) + "\" in the folder \"" +
                           QuoteOutsideText(entry.folder) +
                           "\", which cannot name a file in the site's folder");
    }
}

void FetchNonClientFiles(Gather& gather, GatherProgress& progress) {
    LogGatherDebug("gathering non client files...");
    const HTTPHeaderMap headers = MakeFileHeaders();
    for (const FileListEntry& entry : gather.list.Entries()) {
        FileLocation target;
        if (entry.type == FileListEntryTypes::kNonClientFilePath) {
            gather.LogDetail("non client filePath. URL: ", entry.url);
            // The folder "tools/sub" and the name "c.txt" give "tools/sub/c.txt".
            const std::string path = entry.folder + "/" + entry.fileName.GetText();
            gather.LogDetail("non client filePath. Path: ", path);
            target = SiteFileLocation(gather.siteFolder, entry, path);
            gather.LogDetail("non client filePath. Location: ", target.GetText());
            const FileLocation parent = target.GetParent();
            // The download needs an existing folder to write into. Several files may share one, so
            // it is created only when it is not found.
            if (!FileItem().Find(parent)) {
                gather.LogDetail("Creating folder filePath: ", parent.GetText());
                CreateDirectoryTree(parent);
            }
        } else if (entry.type == FileListEntryTypes::kNonClientFile) {
            // Only the name is joined here, without the entry's folder, so no parent folder is
            // created.
            target = SiteFileLocation(gather.siteFolder, entry, entry.fileName.GetText());
            gather.LogDetail("non client file: ", entry.url);
        } else {
            continue;  // its content came with the full site
        }
        gather.Download(entry.url, target, headers);
        // Counts the size the list gives, whereas FetchDiffs measures the downloaded file.
        progress.AddFile(entry.size, kNonClientFilesPerDot);
    }
}

void FetchDiffs(Gather& gather, GatherProgress& progress) {
    LogGatherDebug("gathering diff files...");
    WindowsPlatform::FileWritingPath file;
    // Created before the loop, so a site without available diffs still gets an "__alldiffs", an
    // archive with no members.
    file.CreateAlways(FileLocation(gather.siteFolder, kAllDiffsName));
    ArchiveWriter diffs(file, ArchiveForm::Plain, MemberSizeLimit::Bits64,
                        WriteDurability::WorkingFile);
    const std::string& listDiffURL = gather.list.DiffURL();
    const std::string_view diffBaseURL = gather.header.diffBaseURL.View();
    const std::string availability(gather.header.diffList.View());
    const HTTPHeaderMap headers = MakeFileHeaders();
    const std::uint32_t version = gather.list.Version();
    // A character beyond the site's own version would stand for no version at all.
    for (std::size_t k = 0; k < availability.size() && k < version; ++k) {
        if (availability[k] != '1') continue;
        // Character k stands for the diff from version - 1 - k. For version 10 and "101", k = 0
        // gives 9, k = 1 is skipped and k = 2 gives 7, so the newest base comes first.
        const std::string name = DiffFileName(version - 1 - static_cast<std::uint32_t>(k));
        const std::optional<std::string> url = ResolveDiffURL(name, listDiffURL, diffBaseURL);
        if (!url) {
            LogGatherDebug("No diff URL in the site's list; its diffs are not gathered.");
            // The two base URLs are the same for each diff, so the loop ends here instead of
            // trying the next name.
            break;
        }
        gather.LogDetail("diff : ", *url);
        // The compressed diff stays in the site folder under its own name and is packed from
        // there; "__alldiffs" gets the expanded bytes.
        const FileLocation diffFile(gather.siteFolder, name);
        gather.Download(*url, diffFile, headers);
        const std::uint64_t size = FileItem(diffFile).GetSize();
        // Has to live until AddPath has read it, and no longer than the iteration: when the work
        // folder is also the site folder, a copy still there would be packed with the site.
        const SharedTemporaryFile expanded = gather.MakeTemporaryFile();
        ReadFetchedFile("diff file", *url, [&] {
            ExpandCompressedFile(diffFile, expanded.GetLocation(), WriteDurability::WorkingFile);
        });
        // The member is named after the diff, not after the temporary file it is read from.
        diffs.AddPath(expanded.GetLocation(), name, GetCurrentSystemTime());
        progress.AddFile(size, kDiffsPerDot);
    }
    // Ends the archive, which must be complete before WriteMirrorArchive packs it.
    diffs.Finish();
}

}  // namespace

void MakeMirrorArchive(std::uint32_t& gatheredVersion, std::string_view siteName,
                       std::string_view siteURL, const GatherSettings& settings,
                       const FileLocation* siteFolder, const FileLocation& archiveFolder,
                       Interruptor& interruptor, std::uint32_t clientSiteVersion,
                       MirrorArchiveClaims* claims) {
    // Declared first and therefore destroyed last, on return and on an exception alike: the
    // objects below that use files in this folder are gone before it is deleted.
    const TemporaryDirectoryLocation work(TemporaryRootOrDefault(settings.temporaryRoot));
    const FileLocation& workFolder = work.GetLocation();
    HTTPRequestOptions options = MakeGatherRequestOptions(settings.https, interruptor,
                                                          settings.proxy, settings.timeoutSeconds);
    LogTimeouts(settings);
    Gather gather(settings, workFolder, std::move(options));

    const FileLocation compressedList(workFolder, kCompressedListName);
    gather.Download(siteURL, compressedList, MakeDirectoryHeaders(clientSiteVersion));
    // An empty answer means nothing new. That is ordinary for a client that holds a version, so
    // the message is kept for a verbose first gather.
    if (FileItem(compressedList).GetSize() == 0) {
        if (settings.verbose == GatherVerbose::On && clientSiteVersion == 0) {
            PrintAndLog("No contents returned for site [" + std::string(siteName) + "].");
        }
        return;
    }
    const FileLocation list(workFolder, kListName);
    bool compressed = false;
    // ReadFetchedFile returns nothing, so the answer of ExpandDirectoryList comes out through the
    // captured flag.
    ReadFetchedFile("directory list file", siteURL,
                    [&] { compressed = ExpandDirectoryList(compressedList, list, siteURL); });
    if (!compressed) return;
    ReadFileList(list, clientSiteVersion, gather.list, gather.header);
    // Checked before PrepareSiteFolder empties the given folder and before the large download, so
    // a name conflict costs only the list.
    if (claims) claims->CheckFree(siteURL);
    NoteSiteSize(gather.list);

    gather.siteFolder = siteFolder ? PrepareSiteFolder(*siteFolder, workFolder) : workFolder;

    PrintProgressDot();
    const FileLocation fullSite(gather.siteFolder, kFullSiteName);
    // Derived from the list and given to both ways of unpacking, so they stop at the same limit.
    const std::uint64_t byteLimit = FullSiteByteLimit(gather.list);
    // Unpacked while it arrives, the archive is not read back; when that attempt gives
    // up (a restarted download, anything unusual in the archive), the complete file is
    // unpacked as before, and tells what is wrong with it.
    // Every file is held to the list as it is unpacked, whichever unpacking it takes.
    ListedFileCheck listedFiles(gather.list);
    StreamedArchiveExtraction streamed(gather.siteFolder, byteLimit, WriteDurability::WorkingFile,
                                       fullSite, &listedFiles);
    gather.Download(gather.list.FullSiteURL(), fullSite, HTTPHeaderMap(), streamed);
    GatherProgress progress(FileItem(fullSite).GetSize());
    // The streaming attempt does not report a damaged archive itself; unpacking the complete file
    // either succeeds or raises the error the caller sees.
    if (!streamed.Complete()) {
        ReadFetchedFile("full site file", gather.list.FullSiteURL(), [&] {
            try {
                ExtractArchiveFile(fullSite, gather.siteFolder, byteLimit,
                                   WriteDurability::WorkingFile, &listedFiles);
            } catch (const UntrustedByteLimitExceeded&) {
                // Replaces the general limit error with one built from the list the limit came
                // from.
                throw FullSiteLimitExceeded(gather.list);
            }
        });
    }
    FetchNonClientFiles(gather, progress);
    FetchDiffs(gather, progress);

    LogGatherDebug("Creating intermediate archive for site...");
    LogToFile("Creating intermediate archive for site...");
    // A folder the caller gave must survive the packing; files in the work folder are not needed
    // afterwards and may be deleted.
    WriteMirrorArchive(archiveFolder, siteURL, gather.list.Version(), gather.siteFolder,
                       siteFolder ? PackedSiteFiles::Kept : PackedSiteFiles::Deleted);
    // Claimed only after the write, so a failed gather does not hold the name.
    if (claims) claims->Claim(siteURL);
    LogGatherDebug("Intermediate archive created.");
    LogToFile("Intermediate archive for site created.");
    gatheredVersion = gather.list.Version();
}
