#pragma once
// DownloadItemList: the items of one action or job, in the order added, with the
// ordinals of the numbered ones (1, 2, ... in the order of Add). An item never moves once
// added: a reference from Add or At stays valid until Clear or the list's end. Copies
// copy every item. Not thread-safe: the owner locks.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "net/downloads/download_item.h"

class DownloadItemList {
public:
    // An item identified by ordinal, with the next ordinal.
    DownloadItem& Add(std::string_view url, std::string_view sizeArgument,
                      std::string_view hashArgument, std::string_view name, ItemWanted wanted,
                      ItemSkipping skipping);
    // An item identified by hash, ordinal 0; consumes no ordinal.
    void AddUnnumbered(std::string_view url, std::string_view sizeArgument,
                       std::string_view hashArgument, std::string_view name, ItemWanted wanted,
                       ItemSkipping skipping);
    // Wanted, not skipped, identified by hash, without a name.
    void AddNameless(std::string_view url, std::string_view sizeArgument,
                     std::string_view hashArgument);
    // An item made by the caller (for example with ordinal 0 but identified by ordinal).
    void Append(const DownloadItem& item);

    // The index is below Count(); checked by the caller.
    const DownloadItem& At(std::size_t index) const { return items_[index]; }
    DownloadItem& At(std::size_t index) { return items_[index]; }
    std::size_t Count() const { return items_.size(); }
    std::int32_t GetLastOrdinal() const { return lastOrdinal_; }

    // Whether an item at the index or later is wanted.
    [[nodiscard]] bool AnyFlaggedFrom(std::size_t index) const;

    // Set once every item of a script has been added.
    bool IsComplete() const { return complete_; }
    void SetComplete() { complete_ = true; }

    // No items, last ordinal 0, not complete.
    void Clear();

private:
    bool complete_ = false;
    std::int32_t lastOrdinal_ = 0;
    std::deque<DownloadItem> items_;
};
