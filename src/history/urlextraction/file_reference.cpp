/*
 * Appends a record's (hash, size) pair to a list after a linear search for it, so pairs keep their
 * order of first arrival.
 */
#include "history/urlextraction/file_reference.h"

#include <algorithm>

void AddFileReference(std::vector<TextPair>& references, const UrlRecord& record) {
    const auto same = [&record](const TextPair& reference) {
        return reference.first == record.Hash && reference.second == record.Size;
    };
    if (std::none_of(references.begin(), references.end(), same)) {
        references.emplace_back(record.Hash, record.Size);
    }
}
