/*
 * Stores a property targeting as two fields, and checks both texts before it sets either one, so a
 * failed write leaves the object without a half-written targeting.
 */
#include "model/targeting/property_targeting.h"

#include "foundation/log/requirement.h"

void PropertyTargetingData::WriteFields(DatabaseObject& object) const {
    if (relevance_.IsEmpty()) FailRequirement(__FILE__, __LINE__, "!m_relevance.IsEmpty()");
    if (paths_.IsEmpty()) FailRequirement(__FILE__, __LINE__, "!m_paths.IsEmpty()");
    object.SetField("TargetRelevance", relevance_.GetText());
    object.SetField("SelectedGroups", paths_.GetText());
}

std::size_t PropertyTargetingData::Size() const {
    return 8 + relevance_.GetStoredSize() + paths_.GetStoredSize();
}
