#pragma once
// A Mendule's reference to a payload file: the (hash, size) pair of the file's URL
// record, held at most once in each of the Mendule's lists. Values; any thread.

#include <vector>

#include "history/urls/url_record.h"
#include "model/records/mendule_record.h"

// Appends (record's hash, record's size) unless a byte-equal pair is in the list.
void AddFileReference(std::vector<TextPair>& references, const UrlRecord& record);
