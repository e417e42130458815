/*
 * Fills the issuing data in two passes, first the object's own columns and then its named fields,
 * so a field overrides what the columns gave. GetPropagationSite later turns the two site flags
 * into one site.
 */
#include "model/issuing/issuing_fields.h"

#include "foundation/grammar/time_language.h"
#include "model/fields/field_ids.h"

IssuingFields::IssuingFields(const DatabaseObject& object) : ReadFromObject(true) {
    static const FieldId kCustomSiteName = LookupFieldId("CustomSiteName");
    static const FieldId kIsOperatorSite = LookupFieldId("IsOperatorSite");
    static const FieldId kIssuer = LookupFieldId("Issuer");
    static const FieldId kTimeIssued = LookupFieldId("TimeIssued");

    // An object of content type 0 keeps an empty issuer and the default time unless a field
    // supplies them.
    if (object.ContentType != 0) {
        HasIssuer = true;
        Issuer = object.Username;
        TimeIssued = DateTime(object.CreationTime, ZoneOffset{});
    }
    for (const ObjectField& field : object.Fields) {
        if (field.Id == kCustomSiteName) {
            CustomSite = CustomSiteName(field.Contents);
            IsInCustomSite = true;
        } else if (field.Id == kIsOperatorSite) {
            // Only the exact text "Yes" sets the flag; "yes" or a later "No" clears it.
            IsOperatorSite = field.Contents == "Yes";
        } else if (field.Id == kIssuer) {
            Issuer = field.Contents;
            HasIssuer = true;
        } else if (field.Id == kTimeIssued) {
            TimeIssued = ParseTimeInZone(field.Contents, ZoneOffset{});
        }
    }
}

PropagationSite IssuingFields::GetPropagationSite() const {
    // Both flags can be set together, so this order decides.
    if (IsInCustomSite) return PropagationSite(CustomSite);
    if (IsOperatorSite) return PropagationSite::ForOperator(Issuer);
    return PropagationSite();
}
