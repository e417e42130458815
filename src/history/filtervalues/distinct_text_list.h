#pragma once
// A list of UTF-8 texts in order of first addition that never holds two byte-identical
// entries; membership is a hash look-up, so long lists stay cheap to fill. A value;
// one thread at a time.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class DistinctTextList {
public:
    // Appends a copy of the value unless a byte-identical entry is already listed.
    void Add(std::string_view value);
    const std::vector<std::string>& Values() const { return values_; }

private:
    std::vector<std::string> values_;
    std::unordered_set<std::string> listed_;
};
