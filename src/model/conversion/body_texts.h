#pragma once
// The two readings of a Mendule's HTML body that the conversion needs: its message
// between include comments, and the description of one action around its "cid:" link.
// A search that grows too costly for the regular-expression engine counts as no match.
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
