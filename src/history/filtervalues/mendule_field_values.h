#pragma once
// MenduleFieldValues: per site, the distinct values its Mendules carry in seven fields.
// Each Add operation splits a field text into values (at commas, semicolons and vertical
// bars with the blanks after them; the wide fields also at runs of white space; product
// families not at all), trims each value of blanks, TABs, CRs and LFs, and lists every
// non-empty value once. A value; one thread at a time; nothing throws but allocation.

#include <string>
#include <string_view>
#include <vector>

#include "history/filtervalues/distinct_text_list.h"

class MenduleFieldValues {
public:
    void AddCveIds(std::string_view text);
    void AddSources(std::string_view text);
    void AddSourceIds(std::string_view text);
    void AddCategories(std::string_view text);
    void AddSeverities(std::string_view text);
    void AddProducts(std::string_view text);
    void AddProductFamily(std::string_view text);

    const std::vector<std::string>& CveIds() const { return cveIds_.Values(); }
    const std::vector<std::string>& Sources() const { return sources_.Values(); }
    const std::vector<std::string>& SourceIds() const { return sourceIds_.Values(); }
    const std::vector<std::string>& Categories() const { return categories_.Values(); }
    const std::vector<std::string>& Severities() const { return severities_.Values(); }
    const std::vector<std::string>& Products() const { return products_.Values(); }
    const std::vector<std::string>& ProductFamilies() const { return productFamilies_.Values(); }

private:
    DistinctTextList cveIds_;
    DistinctTextList sources_;
    DistinctTextList sourceIds_;
    DistinctTextList categories_;
    DistinctTextList severities_;
    DistinctTextList products_;
    DistinctTextList productFamilies_;
};
