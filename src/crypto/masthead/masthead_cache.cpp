/*
 * Reads a masthead from its file and stores a copy in place of the kept ones with an equal gather
 * URL.
 */
#include "crypto/masthead/masthead_cache.h"

#include <algorithm>

#include "foundation/text/ascii_case.h"

Masthead MastheadCache::Get(const FileLocation& file, std::int32_t policyFlags) {
    std::lock_guard<std::mutex> guard(lock_);
    Masthead masthead;
    // Comes before any change to the list, so that a throw cannot cost a kept masthead.
    masthead.ReadSignedFile(file, policyFlags);
    const std::string_view gatherURL = masthead.fields.gatherURL.View();
    std::erase_if(mastheads_, [gatherURL](const Masthead& kept) {
        return EqualIgnoringCase(kept.fields.gatherURL.View(), gatherURL);
    });
    // Copied and not moved, as the local is still returned.
    mastheads_.push_back(masthead);
    return masthead;
}

std::size_t MastheadCache::Size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return mastheads_.size();
}

MastheadCache& MastheadCacheInstance() {
    static MastheadCache cache;
    return cache;
}
