#pragma once
// Importing a response on the server machine: the response archive is unpacked into a
// temporary folder (in the given root, else the system's), and each site archive is
// moved into the server's inbox ("Mirror Server/inbox" in its storage folder), which
// is neither created nor emptied. A file already in the inbox under an archive's name
// is never replaced: when it holds the same bytes the archive counts as delivered (an
// earlier import that stopped part-way moved it), otherwise the import fails before
// any archive moves. The response is deleted only after every archive reached the
// inbox; any other failure or a cancel leaves it in place, with the archives moved so
// far complete in the inbox. A symbolic link in the inbox never counts as an archive
// that arrived; archives copied from another file system are first checked against the
// inbox's free space (InboxLacksSpace), all of them before the first copy.
// The response may unpack to no more than the free space of its temporary folder's
// volume less a reserve (UntrustedByteLimitExceeded saying how much space it needs, with
// nothing unpacked left), and the partial copies that killed imports left in the inbox go
// before any archive moves. Failures are exceptions: the server database's,
// MissingRegistrySetting, FailureInContext for a damaged response, UntrustedByteLimitExceeded,
// FileIOError subclasses (a failed move is also
// written to the tool log as "Failed to move archive {name} to Inbox of the server."),
// InboxLacksSpace, ImportCancelled at a cancel (looked at between the blocks of every
// member, so that the import stops soon also inside a large one). Runs on the calling
// thread; the interruptor may be set from another.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"

// A cancel of the import, saying what it left: the response kept, and the inbox as it
// was or with how many of the archives.
class ImportCancelled : public StopRequest {
public:
    explicit ImportCancelled(std::string message) : message_(std::move(message)) {}
    std::string_view GetMessageText() const noexcept override { return message_; }

private:
    std::string message_;
};

// Progress 1.0 is reported when the operation ends, however it ends.
void ImportResponse(const FileLocation& response, const std::optional<FileLocation>& temporaryRoot,
                    ProgressReceiver& progress, Interruptor& interruptor);

// The server's inbox folder, from its storage folder setting.
[[nodiscard]] FileLocation GetServerInboxFolder();
