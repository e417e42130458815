/*
 * Collects download items in order and hands out ordinals to those added through Add. The other
 * ways of adding leave the ordinal counter alone, so numbered items stay consecutive even when
 * hash items lie between them.
 */
#include "net/downloads/download_item_list.h"

DownloadItem& DownloadItemList::Add(std::string_view url, std::string_view sizeArgument,
                                    std::string_view hashArgument, std::string_view name,
                                    ItemWanted wanted, ItemSkipping skipping) {
    DownloadItem& item = items_.emplace_back(url, sizeArgument, hashArgument, name, wanted,
                                             ItemIdentity::ByOrdinal, lastOrdinal_ + 1, skipping);
    // Raised only after the item is stored, so an exception while building it uses up no ordinal.
    ++lastOrdinal_;
    return item;
}

void DownloadItemList::AddUnnumbered(std::string_view url, std::string_view sizeArgument,
                                     std::string_view hashArgument, std::string_view name,
                                     ItemWanted wanted, ItemSkipping skipping) {
    items_.emplace_back(url, sizeArgument, hashArgument, name, wanted, ItemIdentity::ByHash, 0,
                        skipping);
}

void DownloadItemList::AddNameless(std::string_view url, std::string_view sizeArgument,
                                   std::string_view hashArgument) {
    items_.emplace_back(url, sizeArgument, hashArgument, std::string_view{}, ItemWanted::Yes,
                        ItemIdentity::ByHash, 0, ItemSkipping::No);
}

// The copy keeps its own ordinal, which is not compared with those already handed out.
void DownloadItemList::Append(const DownloadItem& item) { items_.push_back(item); }

bool DownloadItemList::AnyFlaggedFrom(std::size_t index) const {
    // An index at or past the end skips the loop and gives false.
    for (std::size_t i = index; i < items_.size(); ++i) {
        if (items_[i].IsWanted()) return true;
    }
    return false;
}

void DownloadItemList::Clear() {
    items_.clear();
    lastOrdinal_ = 0;
    complete_ = false;
}
