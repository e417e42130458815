#pragma once
// What each header of a Mendule digest does: most fill a field of the content object
// ("set" replaces field number 0, "add" appends the next number); a few feed the
// reader's own state or are ignored; any other name becomes field "MIME_{name}".
// Names are compared exactly, as they arrive in lower case. Pure; any thread.

#include <string>
#include <string_view>

enum class HeaderRole { SetField, AddField, ContentType, MenduleId, MenduleType, Ignored };

struct HeaderEffect {
    HeaderRole Role = HeaderRole::AddField;
    std::string FieldName;
};

[[nodiscard]] HeaderEffect LookupHeaderEffect(std::string_view name);
