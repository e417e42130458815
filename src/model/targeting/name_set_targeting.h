#pragma once
// Targeting by computer names, one name a line in the field "TargetByListText".

#include <set>
#include <string>
#include <string_view>

#include "model/targeting/targeting_data.h"

// Each line's name, without leading space, TAB, LF or CR (trailing spaces stay); empty
// lines are skipped. Ordered and made unique by their bytes.
[[nodiscard]] std::set<std::string> ReadNameListText(std::string_view text);

class NameSetTargetingData : public TargetingData {
public:
    explicit NameSetTargetingData(std::set<std::string> names) : names_(std::move(names)) {}

    void WriteFields(DatabaseObject& object) const override;
    // Tests the lower-case names.
    [[nodiscard]] std::string GetRelevance() const override;
    [[nodiscard]] std::size_t Size() const override;

    [[nodiscard]] const std::set<std::string>& GetNames() const { return names_; }

private:
    std::set<std::string> names_;
};
