/*
 * Stores a body in the object's fields. A body with a marked message is split into the message and
 * its links, numbered from 1 in document order, and the fields of one link share its number. Other
 * bodies go to SetPlainBody whole.
 */
#include "model/digest/description_fields.h"

#include <cstdint>
#include <string>
#include <vector>

#include "data/text/url_texts.h"
#include "foundation/url/url_info.h"
#include "model/descriptions/mendule_description.h"
#include "model/digest/mendule_content_handler.h"

namespace {

void AddLinkFields(DatabaseObject& object, std::uint32_t number,
                   const MenduleDescriptionLink& link) {
    object.AddIndexedField("ActionDescriptionPrelink", number, link.BeforeLink);
    object.AddIndexedField("ActionDescriptionLink", number, link.LinkText);
    object.AddIndexedField("ActionDescriptionPostlink", number, link.AfterLink);
    const URLInfo target = URLInfo::FromASCII(link.Target);
    // A target without a scheme is treated like a web link.
    if (target.HasScheme() && IsCIDURL(target)) {
        // A cid target refers to an action by its content ID, so only the reference is stored and
        // no action is added.
        std::vector<char> contentID;
        DecodeURLAfterScheme(target, contentID);
        object.AddIndexedField("ActionDescriptionContentID", number,
                               std::string_view(contentID.data(), contentID.size()));
        return;
    }
    // A web link is an action of its own, opened by its address.
    const std::string contentID = "Link" + std::to_string(number);
    object.AddField("content-id", contentID);
    object.AddField("ActionType", "text/x-uri");
    object.AddField("ActionScript", link.Target);
    object.AddIndexedField("ActionDescriptionContentID", number, contentID);
}

}  // namespace

void SetDescriptionFields(DatabaseObject& object, std::string_view body, std::string_view charset,
                          const FileLocation& siteFolder) {
    const std::unique_ptr<MenduleDescription> description =
        ReadMenduleDescription(body, IANANamedTextEncoding(charset), siteFolder);
    if (!description) {
        // Passes on the body as received, with its include comments unexpanded.
        SetPlainBody(object, body, charset);
        return;
    }
    object.SetField("Message", description->Message);
    std::uint32_t number = 0;
    for (const MenduleDescriptionLink& link : description->Links) {
        AddLinkFields(object, ++number, link);
    }
}
