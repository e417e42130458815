/*
 * Builds content objects and edits their field list by scanning Fields in order, where one name
 * may occur many times and Number tells the entries apart. The three methods that add fields
 * create them through MakeObjectField, so Id is derived from the name in one place. New entries go
 * to the end, so a search for the first match finds the earliest one.
 */
#include "model/content/database_object.h"

#include <algorithm>

#include "foundation/log/requirement.h"
#include "model/content/field_definition_xml.h"

namespace {

// The size check has to precede the copy, which has no bound of its own and would write past the
// array. Value-initialisation supplies the zeros: {3, -1, 9} gives those three and then 125 zeros.
DatabaseObject::VersionVector MakeVersionVector(std::span<const std::int32_t> values) {
    FERRIO_REQUIRE(values.size() <= DatabaseObject::kVersionVectorSize);
    DatabaseObject::VersionVector vector{};
    std::copy(values.begin(), values.end(), vector.begin());
    return vector;
}

constexpr std::string_view kNameField = "Name";
constexpr std::string_view kPropertyOverrideField = "IsPropertyOverride";

}  // namespace

DatabaseObject::DatabaseObject(std::int32_t siteID, std::string_view sitename, std::int32_t id,
                               bool isMendule, TimeInterval creationTime, std::string_view username,
                               std::int32_t contentType, std::string_view name,
                               std::int32_t parentID, std::span<const std::int32_t> firstVersion,
                               std::span<const std::int32_t> latestVersion,
                               std::string_view fieldDefinitionText)
    : SiteID(siteID),
      IsMendule(isMendule),
      ContentType(contentType),
      ParentID(parentID),
      ID(id),
      CreationTime(creationTime),
      Username(username),
      Sitename(sitename),
      Name(name),
      FirstVersion(MakeVersionVector(firstVersion)),
      LatestVersion(MakeVersionVector(latestVersion)) {
    // Empty text means no fields and must not reach the reader, which throws when there is no root
    // element.
    if (!fieldDefinitionText.empty()) Fields = ReadFieldsXML(fieldDefinitionText);
}

void DatabaseObject::AddField(std::string_view name, std::string_view contents) {
    std::uint32_t next = 1;
    for (const ObjectField& field : Fields) {
        // Numbers need not be in order, so the whole list is scanned: 5 then 2 gives 6, because 2
        // is below the 6 already reached.
        if (field.Name == name && field.Number >= next) next = field.Number + 1;
    }
    Fields.push_back(MakeObjectField(name, next, contents));
}

void DatabaseObject::AddIndexedField(std::string_view name, std::uint32_t number,
                                     std::string_view contents) {
    Fields.push_back(MakeObjectField(name, number, contents));
}

void DatabaseObject::SetField(std::string_view name, std::string_view contents) {
    if (name == kNameField) Name = contents;
    auto single = std::find_if(Fields.begin(), Fields.end(), [&](const ObjectField& field) {
        return field.Number == 0 && field.Name == name;
    });
    if (single != Fields.end()) {
        single->Contents = contents;
    } else {
        Fields.push_back(MakeObjectField(name, 0, contents));
    }
}

std::optional<std::string_view> DatabaseObject::FindField(std::string_view name,
                                                          std::uint32_t number) const {
    for (const ObjectField& field : Fields) {
        // The view refers to the stored contents, so a later change to Fields can leave it
        // dangling.
        if (field.Number == number && field.Name == name) return field.Contents;
    }
    return std::nullopt;
}

bool DatabaseObject::IsPropertyOverride() const {
    return std::any_of(Fields.begin(), Fields.end(), [](const ObjectField& field) {
        return field.Name == kPropertyOverrideField;
    });
}

bool DatabaseObject::IsRetrievedProperty() const {
    // An ID of 0 counts as unowned unless IsMendule is set.
    return (ID != 0 || IsMendule) && ContentType == kPropertyContentType && !IsPropertyOverride();
}
