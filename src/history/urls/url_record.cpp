/*
 * Builds a record from its parts, storing the two enum arguments as flags, and later swaps its URL
 * when a different one arrives.
 */
#include "history/urls/url_record.h"

#include "data/text/url_texts.h"

UrlRecord::UrlRecord(std::string_view url, std::string_view size, std::string_view hashAlgorithm,
                     std::string_view hash, RecordChange change, NullOr<TimeInterval> downloadTime,
                     DownloadState state)
    : Url(url),
      Size(size),
      Hash(hash),
      HashAlgorithm(hashAlgorithm),
      DownloadTime(downloadTime),
      Downloaded(state == DownloadState::Downloaded),
      Dirty(change == RecordChange::Dirty) {}

void UrlRecord::ReplaceUrl(std::string_view newUrl) {
    // Returning here leaves Dirty as it was, so a record already dirty stays dirty.
    if (URLsEqual(Url, newUrl)) return;
    Url = newUrl;
    Dirty = true;
}
