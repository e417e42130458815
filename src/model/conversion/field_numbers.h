#pragma once
// The field identifiers the conversion dispatches on, as LookupFieldId gives them for
// the field names in the comments. Constants only.

#include "model/fields/field_ids.h"

enum class ConvertedField : FieldId {
    Unknown = kUnknownFieldId,
    Body = 1,                         // "Body"
    ContentID = 2,                    // "content-id"
    DownloadSize = 3,                 // "Download Size"
    Category = 4,                     // "Category"
    Source = 5,                       // "Source"
    SourceID = 6,                     // "Source ID"
    SourceReleaseDate = 7,            // "Source Release Date"
    SourceSeverity = 8,               // "Source Severity"
    DefaultAction = 9,                // "Default Action"
    MenduleType = 10,                 // "Mendule Type"
    WizardDataStore = 13,             // "WizardDataStore"
    WizardName = 14,                  // "WizardName"
    WizardStartURL = 15,              // "WizardStartURL"
    PropertyIDSet = 16,               // "PropertyIDSet"
    Message = 17,                     // "Message"
    DigestFileName = 18,              // "Digest File Name"
    EvaluateMembershipOnClient = 19,  // "EvaluateMembershipOnClient"
    BaselineSettings = 20,            // "BaselineSettings"
    ComponentsXML = 21,               // "ComponentsXML"
    ActionDescription = 23,           // "ActionDescription"
    ActionDescriptionPrelink = 24,    // "ActionDescriptionPrelink"
    ActionDescriptionLink = 25,       // "ActionDescriptionLink"
    ActionDescriptionPostlink = 26,   // "ActionDescriptionPostlink"
    ActionScript = 27,                // "ActionScript"
    ActionType = 28,                  // "ActionType"
    ActionDescriptionContentID = 29,  // "ActionDescriptionContentID"
    ActionSettings = 30,              // "ActionSettings" and "Settings"
    SuccessCriteria = 31,             // "SuccessCriteria"
    MenduleField = 32,                // "MenduleField"
    CVE = 33,                         // "MIME_x-mendule-cve"
    SANS = 34,                        // "MIME_x-mendule-sans"
    DomainID = 35,                    // "DomainID"
    ModificationTime = 36,            // "MIME_x-mendule-modification-time"
    AnalysisMaxPropertyID = 82,       // "AnalysisMaxPropertyID"
};
