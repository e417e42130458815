#pragma once
// Turns a Mendule's description body into fields of its content object. A body with a
// marked message gives "Message" and, per marked action link n, the three description
// texts numbered n and "ActionDescriptionContentID" n: a "cid:" link names the action
// part it describes, any other link becomes an action of its own ("Link{n}", a
// "text/x-uri" script holding the target). A body without marks becomes "Body".
// Throws the include, file and character-set errors of the description reading and
// URLInfoNonAscii for a link target with a byte above 127. One thread per object.

#include <string_view>

#include "foundation/files/file_location.h"
#include "model/content/database_object.h"

void SetDescriptionFields(DatabaseObject& object, std::string_view body, std::string_view charset,
                          const FileLocation& siteFolder);
