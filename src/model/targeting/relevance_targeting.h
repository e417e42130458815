#pragma once
// Targeting by relevance expressions: the parents' relevance and the action's own
// (custom) relevance, all of which must hold.

#include <string>
#include <vector>

#include "data/codecs/compressed_utf8_string.h"
#include "model/targeting/targeting_data.h"

class RelevanceTargetingData : public TargetingData {
public:
    RelevanceTargetingData(const std::vector<std::string>& parents,
                           const std::vector<std::string>& customs);
    // With the parents already compressed (ParentRelevanceTexts).
    RelevanceTargetingData(std::vector<CompressedUTF8String> parents,
                           const std::vector<std::string>& customs);

    // One "Parent Relevance" field per parent, then one "CustomRelevance" per custom
    // relevance, each appended with the next number of its name.
    void WriteFields(DatabaseObject& object) const override;
    // Every parent, then every custom relevance joined by AndRelevance: an empty or
    // "true" operand gives the other one.
    [[nodiscard]] std::string GetRelevance() const override;
    [[nodiscard]] std::size_t Size() const override;

private:
    std::vector<CompressedUTF8String> parents_;
    std::vector<CompressedUTF8String> customs_;
};
