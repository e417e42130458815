#pragma once
// MemberContentCheck: what an extraction shows each file member's content to, in the one
// read that writes the member, so that a member can be refused for what it holds before
// it takes its name. Implemented above the data layer (the gather checks a site's files
// against the site's file list); the extraction only calls it. One extraction at a time;
// the caller owns it and keeps it alive for the extraction.

#include "data/archive/archive_reader.h"
#include "foundation/pipeline/byte_pipeline.h"

class MemberContentCheck {
public:
    virtual ~MemberContentCheck() = default;

    // Called for each file member before anything of it is written: the receiver that
    // sees its content (Start, every byte, Finish before the member takes its name), or
    // null to let it pass unseen. The receiver lives until the next call. What this call
    // or the receiver throws fails the extraction as a damaged archive would.
    virtual DataReceiver* ReceiverFor(const ArchiveMemberHeader& member) = 0;
};
