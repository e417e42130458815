#pragma once
// What an action is to its clients: a plain action, a part of a multiple-action group,
// or one of the server's special actions. The numbers are those the action documents
// and the relevance clauses are built on.

#include <cstdint>

enum class ActionKind : std::int32_t {
    // An action of a stored content item (a non-zero ID or a Mendule) of content type 7.
    PlainContentAction = 0,
    PlainAction = 1,
    GroupSubAction = 2,
    GroupStartAction = 3,
    GroupEndAction = 4,
    PreGroupAction = 5,
    PostGroupAction = 6,
    ComputerGroupAction = 7,
    ManagementRightsAction = 8,
    SubscriptionAction = 9,
};
