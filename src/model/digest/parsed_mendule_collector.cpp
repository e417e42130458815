#include "model/digest/parsed_mendule_collector.h"

#include <utility>

#include "model/conversion/build_content_object.h"
#include "model/digest/description_fields.h"

ParsedMenduleCollector::ParsedMenduleCollector(FileLocation siteFolder, ParsedMenduleMap& results)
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
    // Stored only once whole, so a failed conversion leaves the map as it was.
    GetOrAddParsedMendule(results_, KeyOf(mendule)) = std::move(mendule);
}
