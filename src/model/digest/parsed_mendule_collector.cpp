#include "model/digest/parsed_mendule_collector.h"

#include <utility>

#include "model/conversion/build_content_object.h"
#include "model/digest/description_fields.h"

ParsedMenduleCollector::ParsedMenduleCollector(FileLocation siteFolder,
                                               std::vector<ParsedMendule>& results)
    : siteFolder_(std::move(siteFolder)), results_(results) {}

void ParsedMenduleCollector::ReadDescription(DatabaseObject& object, std::string_view body,
                                             std::string_view charset) {
    SetDescriptionFields(object, body, charset, siteFolder_);
}

void ParsedMenduleCollector::TakeMendule(DatabaseObject& object) {
    ParsedMendule mendule;
    // Site reads know no analysis properties beforehand.
    const PropertyIndex properties;
    BuildContentObject(object, properties, mendule, &parentRelevances_);
    // Stored only once whole, so a failed conversion leaves the list as it was.
    results_.push_back(std::move(mendule));
}
