#pragma once
// Who issued a content object, when, and into which site: read from the object's
// identity and its "CustomSiteName", "IsOperatorSite", "Issuer" and "TimeIssued" fields.
// A value; copies are deep; any thread.

#include <string>

#include "foundation/time/date_time.h"
#include "model/content/database_object.h"
#include "model/customsites/custom_site_name.h"
#include "model/issuing/propagation_site.h"

struct IssuingFields {
    IssuingFields() = default;
    // Later fields of one kind override earlier ones. Throws RequirementFailure for an
    // invalid custom site name and the time language's exceptions for a "TimeIssued"
    // it cannot read.
    explicit IssuingFields(const DatabaseObject& object);

    [[nodiscard]] bool IsInMasterSite() const { return !IsOperatorSite && !IsInCustomSite; }
    // The custom site when set, else the issuer's operator site when set, else the
    // master action site.
    [[nodiscard]] PropagationSite GetPropagationSite() const;

    bool HasIssuer = false;
    std::string Issuer;
    bool ReadFromObject = false;
    DateTime TimeIssued;
    bool IsOperatorSite = false;
    bool IsInCustomSite = false;
    CustomSiteName CustomSite;
};
