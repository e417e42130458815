#include "testing/file_list_writer.h"

#include "data/archive/compressed_file_writer.h"
#include "data/pipeline/data_appenders.h"

namespace testing_support {

namespace {

constexpr std::string_view kCRLF = "\r\n";

void AppendFields(std::string& out, const FileListFields& fields) {
    for (const auto& [name, value] : fields)
        out.append(name).append(": ").append(value).append(kCRLF);
}

// Boundaries differ per nesting kind, so that documents can be put inside each other.
std::string MultipartMessage(std::string_view type, std::string_view boundary,
                             std::string_view extraHeader, const std::vector<std::string>& parts) {
    std::string out = "Content-Type: " + std::string(type) + "; boundary=\"" +
                      std::string(boundary) + "\"" + std::string(kCRLF);
    out.append(extraHeader).append(kCRLF);
    for (const std::string& part : parts) {
        out.append("--").append(boundary).append(kCRLF).append(part).append(kCRLF);
    }
    out.append("--").append(boundary).append("--").append(kCRLF);
    return out;
}

}  // namespace

FileListFields MakeFileEntryFields(std::string_view name, std::string_view size,
                                   std::string_view sha1Hex) {
    return {{"Type", "FILE"},
            {"Name", std::string(name)},
            {"URL", "http://content.example/site/" + std::string(name)},
            {"Size", std::string(size)},
            {"SHA1", std::string(sha1Hex)},
            {"Modified", "Tue, 15 Dec 2026 08:20:00 +0000"}};
}

std::string MakePlainFileList(const FileListFields& header,
                              const std::vector<FileListTestEntry>& entries) {
    std::string headerText;
    AppendFields(headerText, header);
    std::vector<std::string> parts;
    for (const FileListTestEntry& entry : entries) {
        std::string part;
        if (!entry.partContentType.empty())
            part = "Content-Type: " + entry.partContentType + "\r\n";
        part.append(kCRLF);
        AppendFields(part, entry.fields);
        parts.push_back(std::move(part));
    }
    return MultipartMessage("multipart/x-directory2", "entry-boundary", headerText, parts);
}

std::string WrapInSignedMessage(std::string_view document) {
    const std::string signature =
        "Content-Type: application/pkcs7-signature\r\n\r\nplaceholder, not a signature";
    return MultipartMessage(
        "multipart/signed; protocol=\"application/pkcs7-signature\"; micalg=sha1",
        "signed-boundary-" + std::to_string(document.size()) + "_", "",
        {std::string(document), signature});
}

std::string CombineFileLists(const std::vector<std::string>& documents) {
    std::size_t total = 0;
    for (const std::string& document : documents) total += document.size();
    return MultipartMessage("multipart/mixed", "mixed-boundary-" + std::to_string(total) + "_", "",
                            documents);
}

std::string CompressSC001(std::string_view bytes) {
    std::string compressed;
    StringReceiver out(compressed);
    CompressedFileWriter writer;
    writer.SetReceiver(&out);
    writer.Start();
    writer.Receive(bytes);
    writer.Finish();
    return compressed;
}

}  // namespace testing_support
