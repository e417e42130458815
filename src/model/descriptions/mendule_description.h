#pragma once
// The marked parts of a Mendule's HTML body: the whole body as UTF-8 (include files
// expanded), the message section and the action links in document order. The views
// point into Text and stay valid while the description lives; it is not copied.
// Reading throws the include and file exceptions of include_expansion.h and the
// character-set exceptions of the conversion. Any thread, one description per thread.

#include <memory>
#include <string_view>
#include <vector>

#include "foundation/files/file_location.h"
#include "foundation/text/iana_named_text_encoding.h"
#include "foundation/text/shared_text.h"

struct MenduleDescriptionLink {
    std::string_view BeforeLink;
    // The link's href value.
    std::string_view Target;
    std::string_view LinkText;
    std::string_view AfterLink;
};

struct MenduleDescription {
    MenduleDescription() = default;
    MenduleDescription(const MenduleDescription&) = delete;
    MenduleDescription& operator=(const MenduleDescription&) = delete;

    SharedText Text;
    std::string_view Message;
    std::vector<MenduleDescriptionLink> Links;
};

// Null when the body has no marked message: the caller then keeps the body whole. The
// marks are found in time linear in the body (description_marks.h).
[[nodiscard]] std::unique_ptr<MenduleDescription> ReadMenduleDescription(
    std::string_view body, const IANANamedTextEncoding& charset, const FileLocation& siteFolder);
