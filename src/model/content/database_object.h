#pragma once
// A content object: one item of site content in the server's generic form, its identity,
// version vectors and an ordered list of named, numbered text fields. A plain value that
// owns everything it holds; copies are deep; one thread at a time. Field operations keep
// each field's Id equal to LookupFieldId(Name) and keep fields in creation order. Holders
// of a content object that may be absent use std::unique_ptr<DatabaseObject>.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/time/date_time.h"
#include "model/content/object_field.h"

// Content type of a property.
inline constexpr std::int32_t kPropertyContentType = 5;

struct DatabaseObject {
    static constexpr std::size_t kVersionVectorSize = 128;
    using VersionVector = std::array<std::int32_t, kVersionVectorSize>;

    DatabaseObject() = default;
    // Each version range holds at most 128 values (a requirement); the table is 0 beyond
    // them. A non-empty field-definition text is read with ReadFieldsXML and throws what
    // it throws.
    DatabaseObject(std::int32_t siteID, std::string_view sitename, std::int32_t id, bool isMendule,
                   TimeInterval creationTime, std::string_view username, std::int32_t contentType,
                   std::string_view name, std::int32_t parentID,
                   std::span<const std::int32_t> firstVersion,
                   std::span<const std::int32_t> latestVersion,
                   std::string_view fieldDefinitionText);

    // Appends a field numbered one above the highest Number among fields of that name,
    // and at least 1.
    void AddField(std::string_view name, std::string_view contents);
    // Appends a field with the given number, whatever fields already exist.
    void AddIndexedField(std::string_view name, std::uint32_t number, std::string_view contents);
    // Replaces the contents of the first field of that name numbered 0, or appends one;
    // "Name" also sets the Name member.
    void SetField(std::string_view name, std::string_view contents);
    // The contents of the first field with that name and number; nullopt when none.
    [[nodiscard]] std::optional<std::string_view> FindField(std::string_view name,
                                                            std::uint32_t number) const;
    void ClearFields() { Fields.clear(); }

    // A field "IsPropertyOverride" exists, whatever its number and contents.
    [[nodiscard]] bool IsPropertyOverride() const;
    // A property that belongs to an item and does not override another.
    [[nodiscard]] bool IsRetrievedProperty() const;

    std::int32_t SiteID = 0;
    bool IsMendule = false;
    std::int32_t ContentType = 0;
    std::int32_t ParentID = 0;
    std::int32_t ID = 0;
    TimeInterval CreationTime = 0;
    std::string Username;
    std::string Sitename;
    std::string Name;
    VersionVector FirstVersion{};
    VersionVector LatestVersion{};
    std::vector<ObjectField> Fields;
};
