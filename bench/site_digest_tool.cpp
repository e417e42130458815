// The site-reading timing tool: "generate FOLDER MEGABYTES MENDULES" writes a synthetic
// gathered site of ".mnd" digests; "read FOLDER" reads it as the tool does and prints
// the time of each stage (MIME split alone, field dispatch into content objects, the
// description reading, the conversion with its XML readers, each on one thread) so that
// the slowest shows, the whole read as the tool does it (its files side by side), and
// what compressing the texts the records hold compressed (messages and relevances)
// costs alone, which the conversion's time includes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/streaming/file_streaming.h"
#include "data/codecs/compressed_utf8_string.h"
#include "data/directories/file_loop.h"
#include "data/mime/message_part_maker.h"
#include "data/multipart/message_splitter_factories.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/threads/usable_cores.h"
#include "model/digest/description_fields.h"
#include "model/digest/parsed_mendule_collector.h"
#include "model/digest/site_digest_reader.h"
#include "model/targeting/parent_relevance_texts.h"
#include "testing/site_folder_generator.h"

namespace {

constexpr int kFiles = 10;

std::string ActionSettingsText(int id) {
    return "<ActionSettings><Settings><HasMessage>" + std::string(id % 2 != 0 ? "true" : "false") +
           "</HasMessage><Message>Please wait while Mendule " + std::to_string(id) +
           " is applied</Message></Settings></ActionSettings>";
}

// A marked description (message and one link to the action part) and an action script
// that together come to about the given size.
std::string MenduleOfSize(int id, std::size_t bytes) {
    std::string message = "<p>Mendule " + std::to_string(id) + "</p>";
    std::vector<std::string> script;
    while (message.size() + script.size() * 80 < bytes) {
        message += "\r\n<p>This update fixes a problem in component " +
                   std::to_string(message.size()) + " of the product.</p>";
        script.push_back("download http://content.example.com/items/" + std::to_string(id) +
                         "/payload" + std::to_string(script.size()) + ".bin");
    }
    return testing_support::RelatedMenduleMessage(
        {std::to_string(id),
         "Synthetic Mendule " + std::to_string(id),
         {{"X-Relevant-When", "exists file \"c:\\windows\\a" + std::to_string(id) + ".dll\""},
          {"X-Mendule-Category", "Security Update"},
          {"X-Mendule-Source-Severity", "Important"},
          {"X-Mendule-Modification-Time", "Tue, 01 Dec 2026 10:00:00 +0000"},
          {"ActionSettings", ActionSettingsText(id)}},
         testing_support::MarkedDescription(message, {{"cid:action1", "click here"}})},
        {{"application/x-Fixlet-Windows-Shell", script, "action1"}});
}

int Generate(const std::string& folder, long megabytes, long mendules) {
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

// Splits the nested parts as the site reader does and ignores every value.
class SplitOnly : public MessagePartReceiver {
public:
    void Start(StreamOffset) override {}
    DataReceiver& StartHeader(StreamOffset, std::string_view) override {
        return GetIgnoreDataReceiver();
    }
    void EndHeader(StreamOffset) override {}
    LineReceiver& StartBody(StreamOffset) override { return GetIgnoreLineReceiver(); }
    void Finish(StreamOffset) override { ++leaves; }
    bool StartContainer(StreamOffset, ContentTypeCode code) override {
        return code == ContentTypeCodes::kMultipartDigest ||
               code == ContentTypeCodes::kMultipartRelated ||
               code == ContentTypeCodes::kMessageRFC822;
    }
    void EndContainer(StreamOffset, ContentTypeCode) override {}
    MessageSplitterFactory& SplitterFactoryFor(ContentTypeCode code) override {
        if (code == ContentTypeCodes::kMessageRFC822) return messages_;
        return multipart_;
    }
    ContentTypeCode DefaultPartType(ContentTypeCode parent) override {
        return parent == ContentTypeCodes::kMultipartDigest ? ContentTypeCodes::kMessageRFC822
                                                            : ContentTypeCodes::kTextPlain;
    }
    long leaves = 0;

private:
    DigestSplitterFactory multipart_;
    RFC822SplitterFactory messages_;
};

// How far the counting handler goes with each Mendule.
enum class HandlerStage { Dispatch, Descriptions };

class CountingHandler : public MenduleContentHandler {
public:
    CountingHandler(HandlerStage stage, FileLocation site)
        : stage_(stage), site_(std::move(site)) {}
    void ReadDescription(DatabaseObject& object, std::string_view body,
                         std::string_view charset) override {
        if (stage_ == HandlerStage::Dispatch) {
            SetPlainBody(object, body, charset);
        } else {
            SetDescriptionFields(object, body, charset, site_);
        }
    }
    void TakeMendule(DatabaseObject&) override { ++mendules; }
    long mendules = 0;

private:
    HandlerStage stage_;
    FileLocation site_;
};

double Seconds(auto&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What compressing the texts that the conversion compresses (each message and each
// relevance of the targeting) takes alone, one text in memory at a time; the parent
// relevances go through one ParentRelevanceTexts, as in the conversion.
double CompressionSeconds(const ParsedMenduleMap& results, long& count) {
    double seconds = 0;
    ParentRelevanceTexts parentTexts;
    for (const auto& [key, mendule] : results) {
        const std::string message = mendule.Message.GetText();
        seconds += Seconds([&] { (void)CompressedUTF8String(message); });
        ++count;
        if (!mendule.Targeting) continue;
        DatabaseObject fields;
        mendule.Targeting->GetData().WriteFields(fields);
        std::vector<std::string> parents;
        for (const ObjectField& field : fields.Fields) {
            if (field.Name == "Parent Relevance") {
                parents.push_back(field.Contents);
            } else {
                seconds += Seconds([&] { (void)CompressedUTF8String(field.Contents); });
            }
            ++count;
        }
        seconds += Seconds([&] { (void)parentTexts.Compress(parents); });
    }
    return seconds;
}

int Read(const std::string& folder) {
    // As the tool starts up on this platform: the ANSI code page is UTF-8.
    SetProcessEncodings("UTF-8");
    const FileLocation site(folder);
    std::uint64_t bytes = 0;
    long leaves = 0;
    const double split = Seconds([&] {
        for (FileLoop loop(site, "*.mnd"); loop.More(); loop.Next()) {
            SplitOnly receiver;
            MessagePartMaker parts;
            parts.SetReceiver(receiver);
            bytes += ReadMessageFromFile(loop.GetItem().GetLocation(), parts);
            leaves += receiver.leaves;
        }
    });
    CountingHandler dispatchOnly(HandlerStage::Dispatch, site);
    const double dispatch = Seconds([&] {
        if (!ReadSiteDigestFiles(site, "Bench", 0, nullptr, dispatchOnly).empty()) std::abort();
    });
    CountingHandler descriptionsOnly(HandlerStage::Descriptions, site);
    const double descriptions = Seconds([&] {
        if (!ReadSiteDigestFiles(site, "Bench", 0, nullptr, descriptionsOnly).empty()) {
            std::abort();
        }
    });
    // The tool's stages on one thread: descriptions, then conversion with the XML readers.
    const double oneThread = Seconds([&] {
        std::vector<ParsedMendule> mendules;
        ParsedMenduleCollector collector(site, mendules);
        if (!ReadSiteDigestFiles(site, "Bench", 0, nullptr, collector).empty()) std::abort();
    });
    // The tool's road: the files read side by side; the best of three reads, as the
    // standard tool's time is a best one too.
    ParsedMenduleMap results;
    double whole = 0;
    for (int run = 0; run < 3; ++run) {
        results.clear();
        const double seconds = Seconds([&] {
            if (!ReadSiteDigestFiles(site, "Bench", 0, nullptr, results).empty()) std::abort();
        });
        whole = run == 0 ? seconds : std::min(whole, seconds);
    }
    long compressedTexts = 0;
    const double compression = CompressionSeconds(results, compressedTexts);
    const double megabytes = static_cast<double>(bytes) / (1 << 20);
    std::printf("%.1f MB, %ld leaf parts, %zu Mendules\n", megabytes, leaves, results.size());
    std::printf(
        "on one thread: MIME split %.3fs; field dispatch %.3fs; descriptions %.3fs; conversion "
        "and XML readers %.3fs; whole %.3fs\n",
        split, dispatch - split, descriptions - dispatch, oneThread - descriptions, oneThread);
    std::printf("of which compressing %ld message and relevance texts %.3fs\n", compressedTexts,
                compression);
    std::printf("whole read %.3fs, %.1f MB/s, on %u threads\n", whole, megabytes / whole,
                UsableCoreCount());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "generate" && argc == 5) {
        return Generate(argv[2], std::strtol(argv[3], nullptr, 10),
                        std::strtol(argv[4], nullptr, 10));
    }
    if (command == "read" && argc == 3) return Read(argv[2]);
    std::fprintf(stderr,
                 "usage: site_digest_tool generate FOLDER MEGABYTES MENDULES | read FOLDER\n");
    return 2;
}
