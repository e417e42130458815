/*
 * Turns a body into a description in a fixed order: expand the includes, convert to UTF-8, then
 * search for the marks. Included files can therefore carry marks of their own, and their bytes are
 * decoded with the character set of the body.
 */
#include "model/descriptions/mendule_description.h"

#include "foundation/charset/character_set_conversion.h"
#include "foundation/charset/process_encodings.h"
#include "model/descriptions/description_marks.h"
#include "model/descriptions/include_expansion.h"

namespace {

// Bodies labelled us-ascii often hold bytes above 127 in the system code page.
const IANANamedTextEncoding& SourceEncoding(const IANANamedTextEncoding& charset) {
    static const IANANamedTextEncoding ascii("us-ascii");
    return EncodingsEqual(charset, ascii) ? GetSystemEncoding() : charset;
}

}  // namespace

std::unique_ptr<MenduleDescription> ReadMenduleDescription(std::string_view body,
                                                           const IANANamedTextEncoding& charset,
                                                           const FileLocation& siteFolder) {
    // Most bodies include nothing: they are converted as they are, without a copy first.
    std::string expanded;
    if (FindIncludeComment(body, 0)) {
        expanded = ExpandIncludeFiles(body, siteFolder);
        body = expanded;
    }
    auto description = std::make_unique<MenduleDescription>();
    description->Text.Assign(
        ConvertNamedEncodingToUTF8(SourceEncoding(charset), body, InvalidCharacterAction::Stop));
    // The search must run on the stored text: a view into body could point into expanded, which
    // ends with this call.
    const std::string_view text = description->Text.view();

    const std::optional<std::string_view> message = FindMarkedMessage(text);
    // Links are not looked for without a message, so a body with links alone also gives null.
    if (!message) return nullptr;
    description->Message = *message;
    for (std::optional<MarkedLinkMatch> link = FindMarkedLink(text, 0); link;
         link = FindMarkedLink(text, link->End)) {
        description->Links.push_back(link->Link);
    }
    return description;
}
