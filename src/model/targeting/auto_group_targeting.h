#pragma once
// Targeting by an automatic group: the computers a search definition selects,
// with the group's relevance.

#include <string_view>

#include "data/codecs/compressed_utf8_string.h"
#include "model/search/search_definition.h"
#include "model/targeting/targeting_data.h"

class AutoGroupTargetingData : public TargetingData {
public:
    AutoGroupTargetingData(std::string_view relevance, SearchDefinition definition)
        : relevance_(relevance), definition_(std::move(definition)) {}

    // "GroupRelevance" and "GroupSpecificationXML"; throws what writing the
    // search definition throws.
    void WriteFields(DatabaseObject& object) const override;
    [[nodiscard]] std::string GetRelevance() const override { return relevance_.GetText(); }
    [[nodiscard]] std::size_t Size() const override;

    [[nodiscard]] const SearchDefinition& GetDefinition() const { return definition_; }

private:
    CompressedUTF8String relevance_;
    SearchDefinition definition_;
};
