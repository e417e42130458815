/*
 * Keeps the parent and custom relevance texts compressed in two lists and expands them only to
 * write the fields or to join them into one expression. Both constructors end in the one that
 * takes compressed parents, so a caller can pass in texts it has compressed elsewhere.
 */
#include "model/targeting/relevance_targeting.h"

#include <utility>

#include "language/relevance/relevance_composition.h"

namespace {

std::vector<CompressedUTF8String> Compressed(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

std::size_t StoredSize(const std::vector<CompressedUTF8String>& texts) {
    // Counts reserved slots and not just used ones, so spare capacity adds to the estimate.
    std::size_t size = 4 * texts.capacity();
    for (const CompressedUTF8String& text : texts) size += text.GetStoredSize();
    return size;
}

}  // namespace

RelevanceTargetingData::RelevanceTargetingData(const std::vector<std::string>& parents,
                                               const std::vector<std::string>& customs)
    : RelevanceTargetingData(Compressed(parents), customs) {}

RelevanceTargetingData::RelevanceTargetingData(std::vector<CompressedUTF8String> parents,
                                               const std::vector<std::string>& customs)
    : parents_(std::move(parents)), customs_(Compressed(customs)) {}

void RelevanceTargetingData::WriteFields(DatabaseObject& object) const {
    for (const CompressedUTF8String& parent : parents_) {
        object.AddField("Parent Relevance", parent.GetText());
    }
    for (const CompressedUTF8String& custom : customs_) {
        object.AddField("CustomRelevance", custom.GetText());
    }
}

std::string RelevanceTargetingData::GetRelevance() const {
    std::string relevance;
    for (const auto* list : {&parents_, &customs_}) {
        for (const CompressedUTF8String& text : *list) {
            // The first round joins the empty text with the first relevance, so a single text x
            // stays x without brackets, while A and B become (A) AND (B).
            relevance = std::string(AndRelevance(relevance, text.GetText()).view());
        }
    }
    return relevance;
}

std::size_t RelevanceTargetingData::Size() const {
    return StoredSize(parents_) + StoredSize(customs_);
}
