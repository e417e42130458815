#pragma once
// RetrievedProperty: the server's record of one retrieved-property definition (the
// relevance "question" that clients answer and report), read from its content object.
// A value that owns its texts; copies are deep; one thread at a time. The provider's
// property table keys it by the (site ID, object ID) pair that keys content items.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "model/content/database_object.h"
#include "model/digest/parsed_mendule_map.h"
#include "model/issuing/issuing_fields.h"

using RetrievedPropertyKey = ParsedMenduleKey;

enum class PropertyReservation : std::int32_t { Reserved = 0, Default = 1, Custom = 2 };

struct RetrievedProperty {
    // An empty property: key (0, 0), custom, every text empty and every flag clear.
    RetrievedProperty() = default;
    // Reads the identity and the fields "Question", "IsReserved", "IsDefault",
    // "ClientSettingName", "KeepStatistics" and "AnalysisOnly" (names exact, a later
    // field overriding an earlier one). An object that is not a retrieved property is
    // logged on "critical" and throws RequirementFailure; IssuingFields' exceptions pass.
    explicit RetrievedProperty(const DatabaseObject& object);

    [[nodiscard]] const std::string& GetQuestion() const { return Question; }
    [[nodiscard]] RetrievedPropertyKey GetKey() const { return Key; }

    IssuingFields Issuing;
    RetrievedPropertyKey Key;
    bool FromObject = false;
    std::string Name;
    std::string Question;
    PropertyReservation Reservation = PropertyReservation::Custom;
    bool KeepStatistics = false;
    bool AnalysisOnly = false;
    bool HasClientSetting = false;
    std::string ClientSettingName;
};

using RetrievedPropertyMap =
    std::unordered_map<RetrievedPropertyKey, RetrievedProperty, ParsedMenduleKeyHash>;
