/*
 * Writes a search definition and its relevance as two object fields, and adds up a size for them.
 */
#include "model/targeting/auto_group_targeting.h"

void AutoGroupTargetingData::WriteFields(DatabaseObject& object) const {
    object.SetField("GroupRelevance", relevance_.GetText());
    object.SetField("GroupSpecificationXML", WriteSearchDefinitionXML(definition_));
}

std::size_t AutoGroupTargetingData::Size() const {
    // Two components with empty strings and no DomainID give 20 + 2 * 364 = 748.
    std::size_t size = 20;
    for (const SearchComponent& component : definition_.Components) {
        size += 364 + component.SearchText.size() + component.Relevance.size() +
                component.CapabilityName.size() + component.PropertyName.size();
    }
    return definition_.DomainID ? size + 4 : size;
}
