#include "model/digest/site_digest_reader.h"

#include "crypto/streaming/file_streaming.h"
#include "data/directories/file_loop.h"
#include "data/files/file_attributes.h"
#include "data/mime/message_part_maker.h"
#include "foundation/base/debuggable_exception.h"
#include "foundation/log/log_line.h"
#include "foundation/text/ascii_case.h"
#include "model/digest/mendule_digest_receiver.h"
#include "model/digest/parsed_mendule_collector.h"

namespace {

void ReadDigestFile(const FileLocation& file, DigestFileContext context,
                    MenduleContentHandler& handler, SiteProblemReport& problems) {
    const std::string fileName = context.FileName;
    try {
        MenduleDigestReceiver receiver(std::move(context), handler, problems);
        MessagePartMaker parts;
        parts.SetReceiver(receiver);
        ReadMessageFromFile(file, parts);
    } catch (const StopRequest&) {
        throw;
    } catch (const std::exception& error) {
        // The Mendules completed before the fault are kept; the rest of this file is lost.
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "Digest file " << fileName
                                << " could not be read to its end: " << error.what();
        }
        problems.push_back({0, "", fileName, error.what()});
    }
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
    for (FileLoop loop(folder); loop.More(); loop.Next()) {
        if (cancelFlag != nullptr && *cancelFlag != 0) throw UserCancelled();
        const FileItem& item = loop.GetItem();
        if ((item.GetAttributes() & kFileAttributeDirectory) != 0) continue;
        const std::string name = item.GetName().GetText();
        if (!IsDigestFileName(name)) continue;
        ReadDigestFile(item.GetLocation(),
                       {.FileName = name,
                        .SiteName = std::string(siteName),
                        .SiteID = siteId,
                        .CancelFlag = cancelFlag},
                       handler, problems);
    }
    return problems;
}

SiteProblemReport ReadSiteDigestFiles(const FileLocation& folder, std::string_view siteName,
                                      std::int32_t siteId, const volatile std::uint8_t* cancelFlag,
                                      ParsedMenduleMap& results) {
    ParsedMenduleCollector collector(folder, results);
    return ReadSiteDigestFiles(folder, siteName, siteId, cancelFlag, collector);
}
