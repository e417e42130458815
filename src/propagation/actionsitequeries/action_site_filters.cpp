/*
 * Tests each row on parent, kind and flag, and copies the matching ones into the caller's map, so
 * the row itself need not outlive the call.
 */
#include "propagation/actionsitequeries/action_site_filters.h"

namespace {

void Keep(ActionSiteObjectMap& objects, const DatabaseObject& object) {
    objects.insert_or_assign(ActionSiteObjectKey{object.ID, object.IsMendule}, object);
}

}  // namespace

void ActionSitePropertiesFilter::ReceiveRow(const DatabaseObject& object) {
    if (object.ParentID == 0 && object.IsRetrievedProperty()) Keep(objects_, object);
}

void ActionSiteComputerGroupsFilter::ReceiveRow(const DatabaseObject& object) {
    // A missing type field reads as empty text and so fails the comparison.
    if (object.ParentID != 1 && object.IsMendule &&
        object.FindField("Mendule Type", 0).value_or("") == "ComputerGroup") {
        Keep(objects_, object);
    }
}
