#pragma once
// UrlRecord: what the tool knows of one payload file: where to fetch it, how its hash
// was made, whether it is in the download cache, and the marks a run sets on it. The
// file's identity is its size and hash texts; the map it lives in says whether it is
// fetched by hand. A value that copies deeply; main thread only.

#include <string>
#include <string_view>

#include "foundation/time/date_time.h"
#include "model/records/null_or.h"

enum class RecordChange { Clean, Dirty };
enum class DownloadState { NotDownloaded, Downloaded };

struct UrlRecord {
    UrlRecord(std::string_view url, std::string_view size, std::string_view hashAlgorithm,
              std::string_view hash, RecordChange change, NullOr<TimeInterval> downloadTime,
              DownloadState state);

    // Takes the URL, and becomes dirty, unless URLsEqual calls it the same as the
    // record's URL.
    void ReplaceUrl(std::string_view newUrl);

    std::string Url;
    // Decimal digits as the script wrote them.
    std::string Size;
    // Hexadecimal digest.
    std::string Hash;
    // "sha256", "sha1".
    std::string HashAlgorithm;
    // Microseconds since 1970-01-01 00:00:00 UTC.
    NullOr<TimeInterval> DownloadTime;
    bool Downloaded;
    // Some Mendule of a known site references the file.
    bool Used = true;
    // "Y" when the file is to be downloaded in this run, else "N".
    std::string DownloadFlag = "N";
    // The next save writes the record.
    bool Dirty;
    // Came from a read file list; never saved.
    bool FromFileList = false;
};
