#pragma once
// Makes site file lists for tests from tables of fields: the plain multipart/x-directory2
// document, a multipart/signed wrapper around a document (its signature part is a
// placeholder, not a PKCS#7 signature, until tests need real ones), a multipart/mixed
// document combining several, and the "##SC001" compressed form of any bytes. Lines end
// in CR LF. Pure functions; any thread.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// Header or entry fields in the order written: (name, value).
using FileListFields = std::vector<std::pair<std::string, std::string>>;

struct FileListTestEntry {
    FileListFields fields;
    // The entry part's own Content-Type line; none when empty.
    std::string partContentType;
};

// The fields of a complete "FILE" entry, for tables that vary a few of them.
FileListFields MakeFileEntryFields(std::string_view name, std::string_view size,
                                   std::string_view sha1Hex);

std::string MakePlainFileList(const FileListFields& header,
                              const std::vector<FileListTestEntry>& entries);
std::string WrapInSignedMessage(std::string_view document);
std::string CombineFileLists(const std::vector<std::string>& documents);
std::string CompressSC001(std::string_view bytes);

}  // namespace testing_support
