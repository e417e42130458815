#include "model/digest/site_digest_reader.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "crypto/streaming/file_streaming.h"
#include "data/directories/file_loop.h"
#include "data/files/file_attributes.h"
#include "data/mime/message_part_maker.h"
#include "data/xml/validating_xml_parser.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/log/log_line.h"
#include "foundation/text/ascii_case.h"
#include "foundation/threads/caught_exception.h"
#include "foundation/threads/usable_cores.h"
#include "model/digest/mendule_digest_receiver.h"
#include "model/digest/parsed_mendule_collector.h"

namespace {

struct DigestFile {
    FileLocation location;
    std::string name;
};

void ThrowIfCancelled(const volatile std::uint8_t* cancelFlag) {
    if (cancelFlag != nullptr && *cancelFlag != 0) throw UserCancelled();
}

// The digest files directly in the folder, in the folder's order.
std::vector<DigestFile> ListDigestFiles(const FileLocation& folder,
                                        const volatile std::uint8_t* cancelFlag) {
    std::vector<DigestFile> files;
    for (FileLoop loop(folder); loop.More(); loop.Next()) {
        ThrowIfCancelled(cancelFlag);
        const FileItem& item = loop.GetItem();
        if ((item.GetAttributes() & kFileAttributeDirectory) != 0) continue;
        std::string name = item.GetName().GetText();
        if (IsDigestFileName(name)) files.push_back({item.GetLocation(), std::move(name)});
    }
    return files;
}

void ReadDigestFile(const DigestFile& file, std::string_view siteName, std::int32_t siteId,
                    const volatile std::uint8_t* cancelFlag, MenduleContentHandler& handler,
                    SiteProblemReport& problems) {
    ThrowIfCancelled(cancelFlag);
    try {
        MenduleDigestReceiver receiver({.FileName = file.name,
                                        .SiteName = std::string(siteName),
                                        .SiteID = siteId,
                                        .CancelFlag = cancelFlag},
                                       handler, problems);
        MessagePartMaker parts;
        parts.SetReceiver(receiver);
        ReadMessageFromFile(file.location, parts);
    } catch (const StopRequest&) {
        throw;
    } catch (const std::exception& error) {
        // The Mendules completed before the fault are kept; the rest of this file is lost.
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "Digest file " << file.name
                                << " could not be read to its end: " << error.what();
        }
        problems.push_back({0, "", file.name, error.what()});
    }
}

// What reading one digest file of a parallel read gave.
struct DigestFileResult {
    std::vector<ParsedMendule> mendules;  // in read order
    SiteProblemReport problems;
    CaughtExceptionSlot failure;
};

// Reads the files on as many threads as there are usable cores (the calling thread is
// one), each file whole on one thread, so each file's results are what a lone read
// gives. After the first failure no further file is started.
std::vector<DigestFileResult> ReadDigestFilesInParallel(const std::vector<DigestFile>& files,
                                                        const FileLocation& folder,
                                                        std::string_view siteName,
                                                        std::int32_t siteId,
                                                        const volatile std::uint8_t* cancelFlag) {
    std::vector<DigestFileResult> results(files.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        while (!failed) {
            const std::size_t index = next++;
            if (index >= files.size()) return;
            DigestFileResult& result = results[index];
            try {
                ParsedMenduleCollector collector(folder, result.mendules);
                ReadDigestFile(files[index], siteName, siteId, cancelFlag, collector,
                               result.problems);
            } catch (...) {
                result.failure.CaptureCurrent();
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t threads = std::min<std::size_t>(UsableCoreCount(), files.size());
    for (std::size_t started = 1; started < threads; ++started) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads already running, this one among them, read the rest
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    return results;
}

}  // namespace

bool IsDigestFileName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && EqualIgnoringCase(name.substr(dot), ".mnd");
}

SiteProblemReport ReadSiteDigestFiles(const FileLocation& folder, std::string_view siteName,
                                      std::int32_t siteId, const volatile std::uint8_t* cancelFlag,
                                      MenduleContentHandler& handler) {
    SiteProblemReport problems;
    for (const DigestFile& file : ListDigestFiles(folder, cancelFlag)) {
        ReadDigestFile(file, siteName, siteId, cancelFlag, handler, problems);
    }
    return problems;
}

SiteProblemReport ReadSiteDigestFiles(const FileLocation& folder, std::string_view siteName,
                                      std::int32_t siteId, const volatile std::uint8_t* cancelFlag,
                                      ParsedMenduleMap& results) {
    const std::vector<DigestFile> files = ListDigestFiles(folder, cancelFlag);
    // Held across the read, so the XML library is not set up again for each file.
    const XMLPlatformSession xmlSession;
    std::vector<DigestFileResult> perFile =
        ReadDigestFilesInParallel(files, folder, siteName, siteId, cancelFlag);
    // Stored in the order a lone read stores them, so the later of two Mendules with
    // one key wins and the map is built by the same sequence of insertions.
    SiteProblemReport problems;
    for (DigestFileResult& file : perFile) {
        file.failure.RethrowIfFailed();
        for (ParsedMendule& mendule : file.mendules) {
            GetOrAddParsedMendule(results, KeyOf(mendule)) = std::move(mendule);
        }
        problems.insert(problems.end(), std::make_move_iterator(file.problems.begin()),
                        std::make_move_iterator(file.problems.end()));
    }
    return problems;
}
