#pragma once
// What a site read does with each Mendule it finds: turn the description body into
// fields, then take the finished content object (convert it, store it). Called on the
// reading thread only. Either call may throw: the error fails that one Mendule, which
// the site read logs and lists among the site's problems before it goes on.

#include <string_view>

#include "model/content/database_object.h"

class MenduleContentHandler {
public:
    virtual ~MenduleContentHandler() = default;
    // The whole description body, its line breaks as "\n", in the named character set.
    virtual void ReadDescription(DatabaseObject& object, std::string_view body,
                                 std::string_view charset) = 0;
    // The content object of one complete Mendule; its fields are cleared afterwards.
    virtual void TakeMendule(DatabaseObject& object) = 0;
};

// The description as one "Body" field in UTF-8: a body labelled with the same encoding
// as "us-ascii" is read in the ANSI code page, any other in its named character set.
// Throws the character-set conversion errors.
void SetPlainBody(DatabaseObject& object, std::string_view body, std::string_view charset);
