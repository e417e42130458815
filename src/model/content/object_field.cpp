/*
 * Builds a field whose Id comes from its name, copying both texts.
 */
#include "model/content/object_field.h"

ObjectField MakeObjectField(std::string_view name, std::uint32_t number,
                            std::string_view contents) {
    return ObjectField{LookupFieldId(name), number, std::string(name), std::string(contents)};
}
