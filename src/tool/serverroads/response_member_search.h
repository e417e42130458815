#pragma once
// Finding the member of a response at which its unpacking into a folder failed, so that
// the failure can name it: the response is read again from its start, member by member,
// up to the first member whose name no file may carry or whose place in the folder is
// the failed location. Raises nothing: a response that cannot be read that far gives
// nothing. Calling thread.

#include <optional>
#include <string>

#include "foundation/files/file_location.h"

// The member's name as the archive gives it (UTF-8, "\" read as "/"). Without a location,
// only a name that no file may carry is looked for.
[[nodiscard]] std::optional<std::string> FindFailedResponseMember(
    const FileLocation& response, const FileLocation& folder,
    const std::optional<FileLocation>& failedLocation);
