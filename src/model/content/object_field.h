#pragma once
// One named, numbered text field of a content object. Id is always LookupFieldId(Name);
// MakeObjectField keeps it so. Single-valued fields have Number 0, repeated ones are
// numbered from 1. A plain value.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/fields/field_ids.h"

struct ObjectField {
    FieldId Id = kUnknownFieldId;
    std::uint32_t Number = 0;
    std::string Name;
    std::string Contents;

    friend bool operator==(const ObjectField&, const ObjectField&) = default;
};

[[nodiscard]] ObjectField MakeObjectField(std::string_view name, std::uint32_t number,
                                          std::string_view contents);
