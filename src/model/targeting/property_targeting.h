#pragma once
// Targeting by a property condition over computer groups: the condition's relevance and
// the selected groups ("paths").

#include <string_view>

#include "data/codecs/compressed_utf8_string.h"
#include "model/targeting/targeting_data.h"

class PropertyTargetingData : public TargetingData {
public:
    PropertyTargetingData(std::string_view relevance, std::string_view paths)
        : relevance_(relevance), paths_(paths) {}

    // Throws RequirementFailure when the relevance or the paths are empty.
    void WriteFields(DatabaseObject& object) const override;
    [[nodiscard]] std::string GetRelevance() const override { return relevance_.GetText(); }
    [[nodiscard]] std::size_t Size() const override;

    [[nodiscard]] std::string GetPaths() const { return paths_.GetText(); }

private:
    CompressedUTF8String relevance_;
    CompressedUTF8String paths_;
};
