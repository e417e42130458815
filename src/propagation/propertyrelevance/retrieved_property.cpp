/*
 * Turns a content object into a property record in one pass. The constructor copies the identity
 * in its initializers, refuses an object that is not a property, and then walks the fields in
 * order, so a later field replaces what an earlier one set.
 */
#include "propagation/propertyrelevance/retrieved_property.h"

#include "foundation/log/log_line.h"
#include "foundation/log/requirement.h"

namespace {

[[noreturn]] void FailNotAProperty(const DatabaseObject& object) {
    if (IsLogChannelEnabled("critical")) {
        LogLine("critical") << "REQUIREMENT ERROR object is not a property -> "
                            << "ID=" << object.ID << ";name='" << object.Name << "'"
                            << ";siteID=" << object.SiteID << ";siteName='" << object.Sitename
                            << "'";
    }
    // Stands outside the channel test, so the object is refused even when nothing is logged.
    FailRequirement(__FILE__, __LINE__, "object.IsProperty()");
}

}  // namespace

RetrievedProperty::RetrievedProperty(const DatabaseObject& object)
    : Issuing(object), Key{object.SiteID, object.ID}, FromObject(true), Name(object.Name) {
    if (!object.IsRetrievedProperty()) FailNotAProperty(object);
    for (const ObjectField& field : object.Fields) {
        if (field.Name == "Question") {
            Question = field.Contents;
        } else if (field.Name == "IsReserved") {
            // The field's presence decides, not its contents: "IsReserved" holding "No" still
            // reserves the property.
            Reservation = PropertyReservation::Reserved;
        } else if (field.Name == "IsDefault") {
            Reservation = PropertyReservation::Default;
        } else if (field.Name == "ClientSettingName") {
            HasClientSetting = true;
            ClientSettingName = field.Contents;
        } else if (field.Name == "KeepStatistics") {
            // Only the exact text "Yes" sets the flag; a later "yes" or "No" clears it again.
            KeepStatistics = field.Contents == "Yes";
        } else if (field.Name == "AnalysisOnly") {
            AnalysisOnly = field.Contents == "Yes";
        }
    }
}
