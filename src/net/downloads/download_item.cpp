/*
 * Builds a download item from the raw arguments of a statement and derives the file names it is
 * stored under. The constructor keeps normalised texts and does not judge them; checking happens
 * later, when a name is asked for. Both the download name and the cache name go through
 * MakeStoredName, so an unusable hash or algorithm shows up as an exception from those getters.
 */
#include "net/downloads/download_item.h"

#include "foundation/files/file_location.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/text_operations.h"
#include "net/downloads/download_arguments.h"

namespace {

// A FileName silently empties a text that is too long; an empty component would name
// the job or cache folder itself, so that is refused here.
FileName MakeStoredName(std::string_view text) {
    FileName name(text);
    if (name.IsEmpty()) throw DownloadFileNameTooLong(text);
    return name;
}

}  // namespace

DownloadFileNameTooLong::DownloadFileNameTooLong(std::string_view name)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("Download file name is too long ({name})").Append(name))
              .view()}) {}

DownloadItem::DownloadItem(std::string_view url, std::string_view sizeArgument,
                           std::string_view hashArgument, std::string_view name, ItemWanted wanted,
                           ItemIdentity identity, std::int32_t ordinal, ItemSkipping skipping)
    : name_(name),
      size_(ParseSizeArgument(sizeArgument).text),
      url_(TrimWhitespace(url)),
      wanted_(wanted),
      skipping_(skipping),
      identity_(identity),
      ordinal_(ordinal) {
    // Parsed in the body because one result fills two members.
    HashArgument hash = ParseHashArgument(hashArgument);
    hash_ = std::move(hash.hash);
    hashAlgorithm_ = std::move(hash.algorithm);
}

bool DownloadItem::ParseSize(std::uint64_t& size) const {
    SizeArgument parsed = ParseSizeArgument(size_);
    // Written only on success, so the caller's value survives a size that does not parse.
    if (parsed.parsed) size = parsed.value;
    return parsed.parsed;
}

std::string DownloadItem::GetFileName() const {
    if (!name_.empty()) return name_;
    return FileLocation(url_).GetNameText();
}

FileName DownloadItem::GetDownloadFileName() const {
    return MakeHashDownloadName(identity_, ordinal_, hashAlgorithm_, hash_);
}

std::string DownloadItem::GetCacheFileName() const {
    // An item identified by hash has one exact cache name, such as "sha1_d_" and the hash; the
    // ordinal plays no part in it.
    if (identity_ == ItemIdentity::ByHash) {
        return MakeStoredName(
                   FormatText(LiteralFormatText("{ha}_d_{h}").Append(hashAlgorithm_).Append(hash_))
                       .view())
            .GetText();
    }
    const std::string ordinal = std::to_string(ordinal_);
    std::string pattern =
        MakeStoredName(
            FormatText(LiteralFormatText("{ha}_{o}_").Append(hashAlgorithm_).Append(ordinal))
                .view())
            .GetText();
    // Added after the check, so only the fixed part, such as "sha256_3_", has to be a legal file
    // name.
    pattern += '*';
    return pattern;
}

FileName MakeHashDownloadName(ItemIdentity identity, std::int32_t ordinal,
                              std::string_view algorithm, std::string_view hash) {
    // The algorithm and hash are ignored here, so a separator in them cannot make this name fail,
    // though it still fails the cache name.
    if (identity == ItemIdentity::ByOrdinal) return MakeStoredName(std::to_string(ordinal));
    std::string name = "__d";
    name += algorithm;
    name += '_';
    name += hash;
    return MakeStoredName(name);
}
