#pragma once
// The readings of a Mendule's HTML body and description fields that the conversion
// needs: its message between include comments, the description of one action around its
// "cid:" link, and the three parts of an "ActionDescription" field. Each is a linear scan.
// Stateless; any thread.

#include <string>
#include <string_view>

#include "model/utility/action_link_text.h"

// The text between the second and third include comments after a first one; empty when
// the body has no such comments.
[[nodiscard]] std::string ExtractBodyMessage(std::string_view body);

// The text before, inside and after the action's "cid:" link; the default link text when
// the body does not describe the action.
[[nodiscard]] ActionLinkText SplitActionDescription(std::string_view body,
                                                    std::string_view contentID);

// "before_link_after": the texts up to the first "_", up to the second and after it;
// the default link text without two "_".
[[nodiscard]] ActionLinkText SplitActionDescriptionField(std::string_view text);
