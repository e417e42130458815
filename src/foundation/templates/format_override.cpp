/*
 * Looks up replacement texts for message templates. A table keeps its entries sorted for binary
 * search; the context walks its linked tables from the front and takes the first hit.
 * ResolveFormatText asks the process-wide context with the template as both key and default, so a
 * template without an override stands for itself.
 */
#include "foundation/templates/format_override.h"

#include <algorithm>

namespace {

bool KeyLess(const FormatOverrideTable::Entry& entry, std::string_view key) {
    return entry.key < key;
}

}  // namespace

FormatOverrideTable::FormatOverrideTable(std::vector<Entry> entries)
    : entries_(std::move(entries)) {
    // Find's binary search relies on this order. Keys should be distinct, as std::sort does not
    // fix which of two equal keys comes first.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

const FormatOverrideTable::Entry* FormatOverrideTable::Find(std::string_view key) const {
    auto found = std::lower_bound(entries_.begin(), entries_.end(), key, KeyLess);
    // lower_bound gives the first key not less than the one sought, which may be a different key
    // or the end.
    return found != entries_.end() && found->key == key ? &*found : nullptr;
}

bool FormatOverrideTable::Contains(std::string_view key) const { return Find(key) != nullptr; }

std::string_view FormatOverrideTable::Get(std::string_view key) const {
    const Entry* entry = Find(key);
    if (entry == nullptr) throw FormatOverrideNotFound();
    return entry->text;
}

bool FormatOverrideContext::HasOverride(std::string_view key) const {
    for (IntrusiveListNode* node = tables_.First(); node; node = node->Next()) {
        // The cast holds because tables enter this list only through AddOverride.
        if (static_cast<FormatOverrideTable*>(node)->Contains(key)) return true;
    }
    return false;
}

std::string_view FormatOverrideContext::LookupOr(std::string_view key,
                                                 std::string_view defaultText) const {
    for (IntrusiveListNode* node = tables_.First(); node; node = node->Next()) {
        auto* table = static_cast<FormatOverrideTable*>(node);
        if (table->Contains(key)) return table->Get(key);
    }
    return defaultText;
}

void FormatOverrideContext::AddOverride(FormatOverrideTable& table) {
    // A node can be linked in one list at a time, so it leaves its present list first; adding a
    // table again moves it to the front.
    if (table.Owner() != nullptr) table.Owner()->Remove(table);
    tables_.PushFront(table);
}

void FormatOverrideContext::RemoveOverride(FormatOverrideTable& table) {
    // A table linked elsewhere or nowhere is left alone.
    if (table.Owner() == &tables_) tables_.Remove(table);
}

std::unique_ptr<FormatOverrideContext> FormatOverrideContext::Clone() const {
    return std::make_unique<FormatOverrideContext>();
}

FormatOverrideContext& GetFormatOverrideContext() {
    static FormatOverrideContext context;
    return context;
}

FormatTextRecord ResolveFormatText(std::string_view templateText) {
    return FormatTextRecord(templateText,
                            GetFormatOverrideContext().LookupOr(templateText, templateText));
}

FormatTextRecord ResolveFormatText(const char* templateText) {
    // A string_view must not be built from a null pointer.
    return ResolveFormatText(templateText ? std::string_view(templateText) : std::string_view());
}
