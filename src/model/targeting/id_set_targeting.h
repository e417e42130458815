#pragma once
// Targeting by computer ids, with the id list text of the field "SelectedComputerList":
// a quote and a bar, each id in decimal followed by a bar, and a closing quote.

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/targeting/targeting_data.h"

// The ids ascending and unique. A text of fewer than two bytes, or "\"||\"", is the
// empty list; any other text must start with a quote (else RequirementFailure). Pieces
// that are not decimal numbers give the id 0.
[[nodiscard]] std::vector<std::uint32_t> ReadIdListText(std::string_view text);

class IDSetTargetingData : public TargetingData {
public:
    // The ids ascending and unique.
    explicit IDSetTargetingData(std::vector<std::uint32_t> ids) : ids_(std::move(ids)) {}

    void WriteFields(DatabaseObject& object) const override;
    [[nodiscard]] std::string GetRelevance() const override;
    [[nodiscard]] std::size_t Size() const override;

    [[nodiscard]] const std::vector<std::uint32_t>& GetIds() const { return ids_; }

private:
    [[nodiscard]] std::string ListText() const;

    std::vector<std::uint32_t> ids_;
};
